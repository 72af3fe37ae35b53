#include "cockpit/tick_snapshot.h"

#include <QElapsedTimer>

#include "catalog/cc_transcript.h"
#include "cockpit/cockpit_store.h"
#include "cockpit/resumable_session.h"

TickSnapshot TickSnapshot::take(const SessionRegistry& registry, const QSet<qint32>& transcriptPids) {
  QElapsedTimer clock;
  clock.start();
  TickSnapshot snapshot;
  snapshot.live = registry.snapshot();
  for (const LiveSession& session : snapshot.live) {
    if (!transcriptPids.contains(session.pid) || snapshot.withTranscript.contains(session.sessionId)) continue;
    // The agent's folder for the session's working folder first, then every project folder.
    const auto likely = ResumableSession::isResumableId(session.sessionId)
                            ? std::optional<QString>(CCTranscript::likelyPath(session.cwd, session.sessionId))
                            : std::nullopt;
    if (CCTranscript::resolvePath(likely, session.sessionId)) snapshot.withTranscript.insert(session.sessionId);
  }
  snapshot.tookNs = clock.nsecsElapsed();
  return snapshot;
}
