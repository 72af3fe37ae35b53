#include "decisions/held_request_watch.h"

#include <QJsonDocument>
#include <QMetaObject>

#include <algorithm>

#include "live/session_registry.h"

namespace {

bool sameCall(const PendingDecision& request, const CCTranscript::ToolDecision& decision) {
  return decision.toolName == request.toolName &&
         QJsonDocument::fromJson(decision.input).object() == request.toolInput &&
         decision.atMs >= request.receivedAt.toMSecsSinceEpoch() - HeldRequestWatch::arrivalSlackMs;
}

}  // namespace

HeldRequestWatch::HeldRequestWatch(QObject* parent) : QObject(parent) {
  pool_.setMaxThreadCount(1);
  timer_.setInterval(intervalMs);
  connect(&timer_, &QTimer::timeout, this, &HeldRequestWatch::look);
}

HeldRequestWatch::~HeldRequestWatch() { pool_.waitForDone(); }

void HeldRequestWatch::setHeld(const QList<PendingDecision>& held) {
  held_ = held;
  QSet<QUuid> ids;
  for (const PendingDecision& request : held_) ids.insert(request.id);
  sawWaiting_.intersect(ids);
  if (held_.isEmpty()) timer_.stop();
  else if (!timer_.isActive()) timer_.start();
}

void HeldRequestWatch::look() {
  if (looking_) return;  // the last look is still reading
  QSet<QString> sessions;
  for (const PendingDecision& request : held_)
    if (!request.sessionId.isEmpty()) sessions.insert(request.sessionId);
  if (sessions.isEmpty()) return;
  looking_ = true;
  pool_.start([this, sessions] {
    QHash<QString, Observation> seen;
    for (const QString& session : sessions) seen.insert(session, observe(session));
    // Queued to the main thread; the destructor waits for this task, so `this` is alive here.
    QMetaObject::invokeMethod(this, [this, seen] { apply(seen); }, Qt::QueuedConnection);
  });
}

void HeldRequestWatch::apply(const QHash<QString, Observation>& seen) {
  looking_ = false;
  QList<QUuid> answered;
  for (auto it = seen.cbegin(); it != seen.cend(); ++it)
    answered += answeredElsewhere(held_, it.key(), it.value(), sawWaiting_);
  for (const QUuid& id : answered) {
    held_.removeIf([&](const PendingDecision& request) { return request.id == id; });
    sawWaiting_.remove(id);
    if (onAnsweredElsewhere) onAnsweredElsewhere(id);
  }
}

HeldRequestWatch::Observation HeldRequestWatch::observe(const QString& sessionId) {
  Observation seen;
  if (const auto live = SessionRegistry().find(sessionId)) seen.status = live->status;
  if (const auto path = CCTranscript::resolvePath(std::nullopt, sessionId))
    seen.decisions = CCTranscript::decisionsWithoutHook(*path, transcriptTailBytes);
  return seen;
}

QList<QUuid> HeldRequestWatch::answeredElsewhere(const QList<PendingDecision>& held, const QString& sessionId,
                                                 const Observation& seen, QSet<QUuid>& sawWaiting) {
  QList<PendingDecision> mine;
  for (const PendingDecision& request : held)
    if (request.sessionId == sessionId) mine.append(request);
  QList<QUuid> answered;
  for (const PendingDecision& request : mine) {
    const bool decided = std::any_of(seen.decisions.cbegin(), seen.decisions.cend(),
                                     [&](const CCTranscript::ToolDecision& d) { return sameCall(request, d); });
    if (seen.status == LiveSession::Status::waiting) sawWaiting.insert(request.id);
    // With two requests of one session open, a record that left "waiting" does not tell which.
    const bool leftWaiting = seen.status && *seen.status != LiveSession::Status::waiting &&
                             sawWaiting.contains(request.id) && mine.size() == 1;
    if (decided || leftWaiting) answered.append(request.id);
  }
  return answered;
}
