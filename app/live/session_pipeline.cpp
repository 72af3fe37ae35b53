#include "live/session_pipeline.h"

SessionPipeline::SessionPipeline()
    : send([](const QString& text, const LiveSession& to) {
        return SessionMessenger::send(text, to, false, [](const DeliveryStatus&) {});
      }) {}

QString SessionPipeline::header(const Card& upstream) {
  return QStringLiteral("[Context: relayed automatically from the Claude Code session \"") + upstream.requestedName +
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
  const auto path = resolveTranscript(transcriptPath, sessionId);
  if (!path) return;
  const auto answer = latestAnswer(*path);
  if (!answer || answer->isEmpty()) return;
  if (lastForwarded(sessionId) == *answer) return;
  lastForwarded_.insert(sessionId, *answer);

  const QString message = header(*upstream) + QStringLiteral("\n\n") + *answer;
  for (const Card& card : targets) {
    const auto live = resolved(card.id);
    if (!live || !live->isAddressable()) continue;
    depthOf_.insert(live->sessionId, depth + 1);
    send(message, *live);  // a failure only skips this card
  }
}
