// What the session-query ops read besides the server's two caches: the user's session marks, the
// conflict detector's state, the work groups' names and the cockpit's cards. The cockpit parts answer
// nothing once the cockpit is gone. Main thread only.
#pragma once

#include <QList>
#include <QSet>
#include <QString>
#include <functional>
#include <optional>

#include "notes/scratchpad_indexer.h"

class ConflictState;
class SessionPrefs;

struct SessionQueryNeighbours {
  const SessionPrefs* prefs = nullptr;
  const ConflictState* conflicts = nullptr;
  // The name of the first work group holding the session, if one does.
  std::function<std::optional<QString>(const QString& sessionId)> groupName;
  // The session ids the cockpit matched to its cards.
  std::function<std::optional<QSet<QString>>()> cockpitSessionIds;
  // The cockpit cards' note bindings.
  std::function<std::optional<QList<ScratchpadIndexer::Binding>>()> noteBindings;
};
