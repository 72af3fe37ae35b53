// What a click on a favourite row does: focus the card the row is matched to (the card the pane
// lists it with), else a card already resuming the agent session, else start one: a shell in the
// saved folder, the agent resuming its transcript, or, with no transcript, nothing but the
// "cannot be resumed" notice. A row without a folder, or an agent row without a key, does
// nothing. Pure; any thread.
#pragma once

#include <QUuid>
#include <functional>
#include <optional>

#include "navigation/model/navigator_row.h"

struct FavoriteOpenChoice {
  enum class Kind { nothing, focus, openShell, resume, notResumable };
  Kind kind = Kind::nothing;
  std::optional<QUuid> cardId;  // the card to focus

  bool operator==(const FavoriteOpenChoice&) const = default;

  // `matched`: the card matchingSession gives for the row; `resuming`: the card resuming the key;
  // `canResume` is asked only when no card holds the session.
  static FavoriteOpenChoice of(const NavigatorRow& favorite, const std::optional<QUuid>& matched,
                               const std::optional<QUuid>& resuming, const std::function<bool()>& canResume);
};
