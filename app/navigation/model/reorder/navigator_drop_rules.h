// The rules of a reorder in the navigator's repositories pane, as pure functions over the rows:
// which row takes which payload, where the insertion line goes for a pointer report, whether a
// delayed release still clears the line, and which one store call a drop makes. They read the
// cards only through `NavigatorDropCards`, so the same rules run over the live cockpit and over
// tests' cards. Any thread; nothing is kept between calls.
#pragma once

#include <QList>
#include <QString>
#include <QUuid>
#include <functional>
#include <optional>
#include <variant>

#include "navigation/model/navigator_row.h"
#include "navigation/navigator_drag_payload.h"
#include "navigation/navigator_drop_slot.h"

class CockpitSession;

// What the session rule reads of the cockpit: the card indexed under an id (none when the index
// has none) and the folder a card works in.
struct NavigatorDropCards {
  std::function<const CockpitSession*(const QUuid&)> find;
  std::function<QString(const CockpitSession&)> cwd;
};

// The one store call of a drop.
struct NavigatorReorderSessionCall {
  QUuid id;
  QUuid target;
  bool after = false;
  bool operator==(const NavigatorReorderSessionCall&) const = default;
};
struct NavigatorMoveWorktreeCall {
  QString path;
  QString projectId;
  QString target;
  NavigatorDropEdge edge = NavigatorDropEdge::above;
  bool operator==(const NavigatorMoveWorktreeCall&) const = default;
};
struct NavigatorMoveProjectCall {
  QString id;
  QString target;
  bool after = false;
  bool operator==(const NavigatorMoveProjectCall&) const = default;
};
using NavigatorDropCall = std::variant<NavigatorReorderSessionCall, NavigatorMoveWorktreeCall, NavigatorMoveProjectCall>;

namespace NavigatorDropRules {

// Half a row's middle band, in points, inside which the edge the row already owns is kept.
inline constexpr double deadZone = 3;

using Accepts = std::function<bool(const NavigatorRow&)>;

// A session among its siblings, a worktree among its own project's worktrees, a project on any
// project header. A row takes a payload equal to its own.
bool aceitaSolta(const NavigatorDragPayload& payload, const NavigatorRow& row, const NavigatorDropCards& cards);

// The slot for a pointer report: the half of the row under the pointer (the owned edge kept in
// the dead zone), written canonically over `rows`. Returns `current` itself when nothing changed.
NavigatorDropSlot proposeDropSlot(const std::optional<NavigatorDropSlot>& current, const NavigatorDropProbe& probe,
                                  const QList<NavigatorRow>& rows, const Accepts& accepts);

// Whether a release scheduled for `rowId` clears the slot when it fires: only a slot that row
// still owns.
bool releaseClears(const std::optional<NavigatorDropSlot>& slot, const QString& rowId);

// The store call a drop of `payload` makes on `slot`: none without a slot, when its row is no
// longer listed, or when that row does not take the payload.
std::optional<NavigatorDropCall> dropCall(const NavigatorDragPayload& payload,
                                          const std::optional<NavigatorDropSlot>& slot,
                                          const QList<NavigatorRow>& rows, const Accepts& accepts);

}  // namespace NavigatorDropRules
