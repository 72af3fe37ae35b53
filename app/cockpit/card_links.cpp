// Links between cards: an upstream card's answers are relayed to its downstream cards. The graph
// lives in memory only and never holds a self-link, a cycle or an empty set.
#include "card/cockpit_session.h"
#include "catalog/cc_transcript.h"
#include "live/session_pipeline.h"
#include "cockpit/cockpit_store.h"

namespace {

SessionPipeline::Card pipelineCard(const CockpitSession& session) {
  return {session.id(), session.requestedName(), session.cwd()};
}

}  // namespace

void CockpitStore::setLinks(const QHash<QUuid, QSet<QUuid>>& links) {
  if (links_ == links) return;
  links_ = links;
  Q_EMIT linksChanged();
}

bool CockpitStore::link(const QUuid& from, const QUuid& to) {
  if (from == to || wouldCycle(from, to)) return false;
  if (links_.value(from).contains(to)) return true;
  QHash<QUuid, QSet<QUuid>> links = links_;
  links[from].insert(to);
  setLinks(links);
  return true;
}

bool CockpitStore::wouldCycle(const QUuid& from, const QUuid& to) const {
  QList<QUuid> stack{to};
  QSet<QUuid> visited;
  while (!stack.isEmpty()) {
    const QUuid id = stack.takeLast();
    if (id == from) return true;
    if (visited.contains(id)) continue;
    visited.insert(id);
    for (const QUuid& next : links_.value(id)) stack.append(next);
  }
  return false;
}

void CockpitStore::unlink(const QUuid& from, const QUuid& to) {
  if (!links_.value(from).contains(to)) return;
  QHash<QUuid, QSet<QUuid>> links = links_;
  links[from].remove(to);
  if (links[from].isEmpty()) links.remove(from);
  setLinks(links);
}

QList<CockpitSession*> CockpitStore::downstream(const QUuid& of) const {
  const QSet<QUuid> fed = links_.value(of);
  QList<CockpitSession*> cards;
  for (CockpitSession* session : sessions_)
    if (fed.contains(session->id())) cards.append(session);
  return cards;
}

QList<CockpitSession*> CockpitStore::upstream(const QUuid& of) const {
  QList<CockpitSession*> cards;
  for (CockpitSession* session : sessions_)
    if (links_.value(session->id()).contains(of)) cards.append(session);
  return cards;
}

void CockpitStore::connectPipeline(SessionPipeline& pipeline) {
  QPointer<CockpitStore> self(this);
  pipeline.cards = [self] {
    QList<SessionPipeline::Card> cards;
    if (self)
      for (const CockpitSession* session : self->sessions_) cards.append(pipelineCard(*session));
    return cards;
  };
  pipeline.resolved = [self](const QUuid& cardId) -> std::optional<LiveSession> {
    if (!self) return std::nullopt;
    const auto live = self->resolved_.constFind(cardId);
    return live != self->resolved_.cend() ? std::optional<LiveSession>(*live) : std::nullopt;
  };
  pipeline.downstream = [self](const QUuid& cardId) {
    QList<SessionPipeline::Card> cards;
    if (self)
      for (const CockpitSession* session : self->downstream(cardId)) cards.append(pipelineCard(*session));
    return cards;
  };
  pipeline.resolveTranscript = &CCTranscript::resolvePath;
  pipeline.latestAnswer = [](const QString& path) {
    return CCTranscript::latestAssistantText(path, std::nullopt, SessionPipeline::kAnswerTailBytes);
  };
}
