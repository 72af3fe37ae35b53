// The cards of the cockpit in display order, drawer shells included, and the index of them by id
// that each tick (and a restore) rebuilds. Readers find cards here; the parts of the cockpit store
// that open, move and close cards write the list.
//
// Main thread only. `sessionsChanged` is emitted on every assignment of the list, changed or not,
// then `cardRemoved`, `cardAdded` and `orderChanged` say what changed. The registry owns its cards:
// a card that leaves the list is destroyed with deleteLater(), and the cards still listed go with
// the registry. Whatever keeps a card past the current call holds a QPointer. `terminated` is set
// once, at quit: the cards were then written for the last time and no part opens another.
#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QUuid>

class CockpitSession;
struct UserStores;

class CardRegistry : public QObject {
  Q_OBJECT
 public:
  using Index = QHash<QUuid, QPointer<CockpitSession>>;

  // `stores` (the user's workspaces, groups and vaults) is given to every card that joins, for
  // the environment it launches with; it outlives the registry.
  explicit CardRegistry(const UserStores& stores, QObject* parent = nullptr);
  CardRegistry(const UserStores&& stores, QObject* parent = nullptr) = delete;  // it would not outlive the call
  ~CardRegistry() override;

  const QList<CockpitSession*>& sessions() const { return sessions_; }
  // The card with that id, drawer shells included; none when no card has it.
  CockpitSession* card(const QUuid& id) const;
  QList<CockpitSession*> children(const QUuid& of) const;
  CockpitSession* parent(const CockpitSession& of) const;
  // The cards by id as the last tick (or restore) indexed them; may lag the list in between.
  const Index& sessionIndex() const { return sessionIndex_; }
  bool terminated() const { return terminated_; }
  // The user's workspaces, work groups and vaults, which the parts that open and move cards read.
  const UserStores& userStores() const { return userStores_; }

  void setSessions(const QList<CockpitSession*>& cards);
  // Notifies on every assignment.
  void setSessionIndex(const Index& index);
  // Notifies only when the index changes.
  void publishSessionIndex(const Index& index);
  void terminate();
  // Deletes the listed cards at once, telling no one: the owner is going.
  void destroyCards();

 Q_SIGNALS:
  void sessionsChanged();
  void cardRemoved(const QUuid& id);
  void cardAdded(CockpitSession* card);
  // The cards listed before and after kept their ids but not their relative order.
  void orderChanged();
  void sessionIndexChanged();
  void terminatedChanged();

 private:
  const UserStores& userStores_;
  QList<CockpitSession*> sessions_;
  Index sessionIndex_;
  bool terminated_ = false;
};
