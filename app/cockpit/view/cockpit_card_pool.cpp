#include "cockpit/view/cockpit_card_pool.h"

#include "card/view/cockpit_card_view.h"
#include "card/cockpit_session.h"
#include "cockpit/cockpit_store.h"
#include "cockpit/card_registry.h"
#include "cockpit/card_view_parts.h"
#include "cockpit/view/cockpit_pending_binding.h"

CockpitCardPool::CockpitCardPool(CockpitStore* store, QObject* parent)
    : QObject(parent), store_(store), cardParts_(CardViewParts::of(*store)) {
  connect(&store->registry(), &CardRegistry::sessionsChanged, this, &CockpitCardPool::dropGone);
}

CockpitCardPool::~CockpitCardPool() {
  for (const QPointer<CockpitCardView>& card : std::as_const(cards_)) delete card.data();
}

CockpitCardView* CockpitCardPool::card(CockpitSession* session, QWidget* parent) {
  if (CockpitCardView* made = existing(session->id())) return made;
  auto* card = new CockpitCardView(session, cardParts_, parent);
  cards_.insert(session->id(), card);
  CockpitPendingBinding::attach(store_, session, card);
  Q_EMIT cardMade(card);
  return card;
}

CockpitCardView* CockpitCardPool::existing(const QUuid& id) const { return cards_.value(id).data(); }

void CockpitCardPool::dropGone() {
  if (!store_) return;
  QSet<QUuid> present;
  for (const CockpitSession* session : store_->registry().sessions()) present.insert(session->id());
  for (auto it = cards_.begin(); it != cards_.end();) {
    if (!it.value() || !present.contains(it.key())) {
      delete it.value().data();
      it = cards_.erase(it);
    } else {
      ++it;
    }
  }
}
