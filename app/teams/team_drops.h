// The drops and moves of the Teams sidebar: which card a dropped text names, and moving the
// sessions of dropped cards (or of given session ids) into a team or out of every team. Any
// program can drop text, so a text names a card in exactly three forms: a card header's
// "move:<UUID>", a navigator row's "navsess:<UUID>" and the sidebar's own bare 36-character UUID
// (either case, no braces); everything else is skipped.
//
// Main thread only. A move changes the groups through WorkGroupStore::move alone and shows
// nothing itself: the caller shows the toast the outcome carries.
#pragma once

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <optional>

#include "kit/toaster.h"
#include "live/live_session.h"

class WorkGroupStore;

namespace TeamDrops {

// The card id a dropped text names; none for any other text.
std::optional<QUuid> cardId(const QString& text);

struct Toast {
  QString text;
  Toaster::Style style = Toaster::Style::info;
  bool operator==(const Toast&) const = default;
};

// What a drop or a removal did: whether anything was handled, the one toast to show, and the
// name of the last team a session left (callers that word the move their own way take it).
struct Outcome {
  bool handled = false;
  std::optional<Toast> toast;
  std::optional<QString> origin = std::nullopt;
};

// What a move reads besides the groups: the ids of the cockpit's cards, the live session each is
// paired with, and which of them are shells.
struct Cards {
  QSet<QUuid> ids;
  const QHash<QUuid, LiveSession>& resolved;
  QSet<QUuid> shells = {};
};

// Moves the sessions named by `items` into the group `grupo`, or out of their groups when none.
// With `porId` the items are agent session ids found in a group's roster; otherwise they are
// dropped texts naming cards that have a live agent session. A session named twice moves once.
// A drop that names cockpit cards but none with a live agent session moves nothing and carries
// the toast saying why: a shell never joins a team, an agent only once it has registered.
Outcome mover(WorkGroupStore& groups, const Cards& cards, const QStringList& items,
              const std::optional<QString>& grupo, bool porId);

}  // namespace TeamDrops
