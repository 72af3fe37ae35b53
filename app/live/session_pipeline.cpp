#include "live/session_pipeline.h"

SessionPipeline::SessionPipeline()
    : send([](const QString& text, const LiveSession& to) {
        return SessionMessenger::send(text, to, false, [](const DeliveryStatus&) {});
      }) {}

QString SessionPipeline::header(const Card& upstream) {
  return QStringLiteral("[Context: relayed automatically from the Claude Code session \"") + upstream.name +
         QStringLiteral("\" (") + upstream.cwd +
         QStringLiteral(") because you are linked as its downstream. This is its latest answer, not a request "
                        "written by your user. Decide whether it changes anything for your own task; if it does "
                        "not, say so briefly and do nothing.]");
}

std::optional<QString> SessionPipeline::lastForwarded(const QString& sessionId) const {
  const auto it = lastForwarded_.constFind(sessionId);
  if (it == lastForwarded_.constEnd()) return std::nullopt;
  return *it;
}

std::optional<SessionPipeline::Card> SessionPipeline::upstreamCard(const QString& sessionId) const {
  if (!cards || !resolved) return std::nullopt;
  for (const Card& card : cards()) {
    const auto live = resolved(card.id);
    if (live && live->sessionId == sessionId) return card;
  }
  return std::nullopt;
}

void SessionPipeline::handleStop(const QString& sessionId, const std::optional<QString>& transcriptPath) {
  const int depth = depthOf(sessionId);
  if (depth > kMaxDepth) return;
  const auto upstream = upstreamCard(sessionId);
  if (!upstream || !downstream || !resolveTranscript || !latestAnswer) return;
  const QList<Card> targets = downstream(upstream->id);
  if (targets.isEmpty()) return;
  AnswerRead read = [resolve = resolveTranscript, latest = latestAnswer, transcriptPath, sessionId] {
    const auto path = resolve(transcriptPath, sessionId);
    return path ? latest(*path) : std::nullopt;
  };
  if (!readAnswer) return relay(sessionId, depth, *upstream, targets, read());
  readAnswer(std::move(read), [this, alive = std::weak_ptr<bool>(alive_), sessionId, depth, upstream = *upstream,
                               targets](const std::optional<QString>& answer) {
    if (alive.lock()) relay(sessionId, depth, upstream, targets, answer);
  });
}

void SessionPipeline::relay(const QString& sessionId, int depth, const Card& upstream, const QList<Card>& targets,
                            const std::optional<QString>& answer) {
  if (!answer || answer->isEmpty()) return;
  if (lastForwarded(sessionId) == *answer) return;
  lastForwarded_.insert(sessionId, *answer);

  const QString message = header(upstream) + QStringLiteral("\n\n") + *answer;
  for (const Card& card : targets) {
    const auto live = resolved ? resolved(card.id) : std::nullopt;
    if (!live || !live->isAddressable()) continue;
    depthOf_.insert(live->sessionId, depth + 1);
    send(message, *live);  // a failure only skips this card
  }
}
