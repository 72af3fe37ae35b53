#include "cockpit/card_registry.h"

#include "card/cockpit_session.h"

namespace {

// The ids of `cards` that `other` also lists, in the order of `cards`.
QList<QUuid> sharedOrder(const QList<CockpitSession*>& cards, const QList<CockpitSession*>& other) {
  QList<QUuid> ids;
  for (CockpitSession* card : cards)
    if (other.contains(card)) ids.append(card->id());
  return ids;
}

}  // namespace

CardRegistry::CardRegistry(const UserStores& stores, QObject* parent) : QObject(parent), userStores_(stores) {}

CardRegistry::~CardRegistry() { destroyCards(); }

void CardRegistry::destroyCards() {
  // The cards' processes end as each card does when destroyed.
  qDeleteAll(sessions_);
  sessions_.clear();
}

CockpitSession* CardRegistry::card(const QUuid& id) const {
  for (CockpitSession* session : sessions_)
    if (session->id() == id) return session;
  return nullptr;
}

QList<CockpitSession*> CardRegistry::children(const QUuid& of) const {
  QList<CockpitSession*> result;
  for (CockpitSession* session : sessions_)
    if (session->parentSessionId() == of) result.append(session);
  return result;
}

CockpitSession* CardRegistry::parent(const CockpitSession& of) const {
  return of.parentSessionId() ? card(*of.parentSessionId()) : nullptr;
}

void CardRegistry::setSessions(const QList<CockpitSession*>& cards) {
  const QList<CockpitSession*> before = sessions_;
  sessions_ = cards;
  Q_EMIT sessionsChanged();
  for (CockpitSession* gone : before) {
    if (cards.contains(gone)) continue;
    Q_EMIT cardRemoved(gone->id());
    gone->deleteLater();
  }
  for (CockpitSession* added : cards)
    if (!before.contains(added)) {
      added->setUserStores(&userStores_);
      Q_EMIT cardAdded(added);
    }
  if (sharedOrder(before, cards) != sharedOrder(cards, before)) Q_EMIT orderChanged();
}

void CardRegistry::setSessionIndex(const Index& index) {
  sessionIndex_ = index;
  Q_EMIT sessionIndexChanged();
}

void CardRegistry::publishSessionIndex(const Index& index) {
  if (sessionIndex_ == index) return;
  setSessionIndex(index);
}

void CardRegistry::terminate() {
  if (terminated_) return;
  terminated_ = true;
  Q_EMIT terminatedChanged();
}
