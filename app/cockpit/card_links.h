// Links between cards: an upstream card's answers are relayed to its downstream cards. The graph
// lives in memory only and never holds a self-link, a cycle or an empty set.
//
// Main thread only. `linksChanged` is emitted only when the graph changes.
#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QUuid>

class CardRegistry;
class CardTitles;
class CockpitSession;
class LiveMatching;
class SessionPipeline;

class CardLinks : public QObject {
  Q_OBJECT
 public:
  // `titles` gives the names the relayed answers carry: each card's as it shows now.
  CardLinks(CardRegistry& registry, LiveMatching& live, const CardTitles& titles, QObject* parent = nullptr);

  const QHash<QUuid, QSet<QUuid>>& links() const { return links_; }
  // False, changing nothing, for a self-link or one that would close a cycle.
  bool link(const QUuid& from, const QUuid& to);
  void unlink(const QUuid& from, const QUuid& to);
  QList<CockpitSession*> downstream(const QUuid& of) const;
  QList<CockpitSession*> upstream(const QUuid& of) const;
  // Points the relay's view of the cards at these parts (held weakly) and gives it the transcript
  // readers.
  void connectPipeline(SessionPipeline& pipeline);

  // A card that closes leaves the graph, with the sets it empties.
  void dropCard(const QUuid& id);
  // A relaunched card takes its predecessor's place on both ends of its links.
  void relink(const QUuid& oldId, const QUuid& newId);

 Q_SIGNALS:
  void linksChanged();

 private:
  bool wouldCycle(const QUuid& from, const QUuid& to) const;
  void setLinks(const QHash<QUuid, QSet<QUuid>>& links);

  CardRegistry& cards_;
  LiveMatching& live_;
  const CardTitles& titles_;
  QHash<QUuid, QSet<QUuid>> links_;
};
