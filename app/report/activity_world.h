// What the composition root hands the activity recorder at each of its passes, and the fleet
// "waiting" count it takes back from each pass.
#pragma once

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include "decisions/pending_decision.h"
#include "live/live_session.h"

namespace ActivityWorld {

// Session id -> tool of its first open decision, in the order of `pending`.
QHash<QString, QString> pendingTools(const QList<PendingDecision>& pending);
// The app's own agent sessions (pid in `ourPids`) that wait in the agent's own prompt: status
// waiting and no open decision in the app.
int waitingCount(const QList<LiveSession>& live, const QSet<qint32>& ourPids, const QHash<QString, QString>& pending);

}  // namespace ActivityWorld
