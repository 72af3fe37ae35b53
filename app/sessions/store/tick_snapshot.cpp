#include "sessions/store/tick_snapshot.h"

#include <QElapsedTimer>

#include "sessions/catalog/cc_transcript.h"
#include "sessions/live/session_registry.h"

TickSnapshot TickSnapshot::take(const QSet<qint32>& transcriptPids) {
  QElapsedTimer clock;
  clock.start();
  TickSnapshot snapshot;
  snapshot.live = SessionRegistry().snapshot();
  for (const LiveSession& session : snapshot.live) {
    if (!transcriptPids.contains(session.pid) || snapshot.withTranscript.contains(session.sessionId)) continue;
    if (CCTranscript::resolvePath(std::nullopt, session.sessionId)) snapshot.withTranscript.insert(session.sessionId);
  }
  snapshot.tookNs = clock.nsecsElapsed();
  return snapshot;
}
