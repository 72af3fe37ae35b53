// Links between cards: an upstream card's answers are relayed to its downstream cards. The graph
// lives in memory only and never holds a self-link, a cycle or an empty set.
#include "card/cockpit_session.h"
#include "catalog/cc_transcript.h"
#include "kit/background_call.h"
#include "live/session_pipeline.h"
#include "cockpit/card_links.h"
#include "cockpit/card_registry.h"
#include "cockpit/card_titles.h"
#include "cockpit/live_matching.h"

namespace {

SessionPipeline::Card pipelineCard(const CockpitSession& session, const CardTitles& titles) {
  return {session.id(), titles.cardDisplayName(session), session.cwd()};
}

}  // namespace

CardLinks::CardLinks(CardRegistry& registry, LiveMatching& live, const CardTitles& titles, QObject* parent)
    : QObject(parent), cards_(registry), live_(live), titles_(titles) {}

void CardLinks::setLinks(const QHash<QUuid, QSet<QUuid>>& links) {
  if (links_ == links) return;
  links_ = links;
  Q_EMIT linksChanged();
}

bool CardLinks::link(const QUuid& from, const QUuid& to) {
  if (from == to || wouldCycle(from, to)) return false;
  if (links_.value(from).contains(to)) return true;
  QHash<QUuid, QSet<QUuid>> links = links_;
  links[from].insert(to);
  setLinks(links);
  return true;
}

bool CardLinks::wouldCycle(const QUuid& from, const QUuid& to) const {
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

void CardLinks::unlink(const QUuid& from, const QUuid& to) {
  if (!links_.value(from).contains(to)) return;
  QHash<QUuid, QSet<QUuid>> links = links_;
  links[from].remove(to);
  if (links[from].isEmpty()) links.remove(from);
  setLinks(links);
}

QList<CockpitSession*> CardLinks::downstream(const QUuid& of) const {
  const QSet<QUuid> fed = links_.value(of);
  QList<CockpitSession*> cards;
  for (CockpitSession* session : cards_.sessions())
    if (fed.contains(session->id())) cards.append(session);
  return cards;
}

QList<CockpitSession*> CardLinks::upstream(const QUuid& of) const {
  QList<CockpitSession*> cards;
  for (CockpitSession* session : cards_.sessions())
    if (links_.value(session->id()).contains(of)) cards.append(session);
  return cards;
}

void CardLinks::connectPipeline(SessionPipeline& pipeline) {
  QPointer<CardLinks> self(this);
  pipeline.cards = [self] {
    QList<SessionPipeline::Card> cards;
    if (self)
      for (const CockpitSession* session : self->cards_.sessions()) cards.append(pipelineCard(*session, self->titles_));
    return cards;
  };
  pipeline.resolved = [self](const QUuid& cardId) -> std::optional<LiveSession> {
    if (!self) return std::nullopt;
    const auto live = self->live_.resolved().constFind(cardId);
    return live != self->live_.resolved().cend() ? std::optional<LiveSession>(*live) : std::nullopt;
  };
  pipeline.downstream = [self](const QUuid& cardId) {
    QList<SessionPipeline::Card> cards;
    if (self)
      for (const CockpitSession* session : self->downstream(cardId)) cards.append(pipelineCard(*session, self->titles_));
    return cards;
  };
  pipeline.resolveTranscript = &CCTranscript::resolvePath;
  pipeline.latestAnswer = [](const QString& path) {
    return CCTranscript::latestAssistantText(path, std::nullopt, SessionPipeline::kAnswerTailBytes);
  };
  // A stop's answer is read from the transcript's tail off the main thread.
  pipeline.readAnswer = [self](SessionPipeline::AnswerRead read, std::function<void(std::optional<QString>)> done) {
    BackgroundCall::run<std::optional<QString>>(self, std::move(read), std::move(done));
  };
}

void CardLinks::dropCard(const QUuid& id) {
  QHash<QUuid, QSet<QUuid>> links = links_;
  links.remove(id);
  for (auto it = links.begin(); it != links.end();) {
    it->remove(id);
    it = it->isEmpty() ? links.erase(it) : std::next(it);
  }
  setLinks(links);
}

void CardLinks::relink(const QUuid& oldId, const QUuid& newId) {
  QHash<QUuid, QSet<QUuid>> links;
  for (auto it = links_.cbegin(); it != links_.cend(); ++it) {
    QSet<QUuid> targets = *it;
    if (targets.remove(oldId)) targets.insert(newId);
    links.insert(it.key() == oldId ? newId : it.key(), targets);
  }
  setLinks(links);
}
