#include "voice/speaker.h"

#include "protocol/pending_decision.h"

bool Speaker::markAnnounced(const QUuid& id) {
  if (!isEnabled || announced_.contains(id)) return false;
  announced_.insert(id);
  return true;
}

void Speaker::announcePermission(const PendingDecision& decision) {
  if (markAnnounced(decision.id)) Q_EMIT spoke(QStringLiteral("permission"), decision.id);
}

void Speaker::announceQuestion(const PendingDecision& decision, int index) {
  // Each question of a request is said as it comes up, the first one once.
  if (index == 0 && !markAnnounced(decision.id)) return;
  if (index != 0 && !isEnabled) return;
  Q_EMIT spoke(QStringLiteral("question %1").arg(index), decision.id);
}

void Speaker::announceReview(const PendingDecision& decision) {
  if (!isEnabled || reviewAnnounced_.contains(decision.id)) return;
  reviewAnnounced_.insert(decision.id);
  Q_EMIT spoke(QStringLiteral("review"), decision.id);
}

void Speaker::keepOnly(const QSet<QUuid>& ids) {
  announced_.intersect(ids);
  reviewAnnounced_.intersect(ids);
}

void Speaker::say(const QList<Segment>& segments) {
  stopSpeaking();
  if (!isEnabled) return;
  for (const Segment& segment : segments) Q_EMIT spoke(segment.text, QUuid());
}

void Speaker::stopSpeaking() { Q_EMIT stoppedSpeaking(); }
