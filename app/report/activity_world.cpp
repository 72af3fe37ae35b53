#include "report/activity_world.h"

namespace ActivityWorld {

QHash<QString, QString> pendingTools(const QList<PendingDecision>& pending) {
  QHash<QString, QString> tools;
  for (const PendingDecision& decision : pending)
    // A request without a session id belongs to no agent session.
    if (!decision.sessionId.isEmpty() && !tools.contains(decision.sessionId)) tools.insert(decision.sessionId, decision.toolName);
  return tools;
}

int waitingCount(const QList<LiveSession>& live, const QSet<qint32>& ourPids, const QHash<QString, QString>& pending) {
  int count = 0;
  for (const LiveSession& session : live)
    if (ourPids.contains(session.pid) && !pending.contains(session.sessionId) &&
        session.status == LiveSession::Status::waiting)
      ++count;
  return count;
}

}  // namespace ActivityWorld
