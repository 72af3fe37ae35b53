#include "cockpit/card_reviewers.h"

#include <QFileInfo>

#include "card/cockpit_session.h"
#include "cockpit/card_registry.h"
#include "cockpit/live_matching.h"

CardReviewers::CardReviewers(CardRegistry& registry, LiveMatching& live, QObject* parent)
    : QObject(parent), cards_(registry), live_(live) {
  connect(&live_, &LiveMatching::resolvedChanged, this, &CardReviewers::refresh);
  refresh();
}

bool CardReviewers::isAddressable(const LiveSession& live) {
  return live.messagingSocketPath && !live.messagingSocketPath->isEmpty() && QFileInfo::exists(*live.messagingSocketPath);
}

bool CardReviewers::checked(const LiveSession& live) const {
  ++checks_;
  return isAddressable(live);
}

void CardReviewers::refresh() {
  QSet<QUuid> found;
  for (auto it = live_.resolved().cbegin(); it != live_.resolved().cend(); ++it)
    if (checked(it.value())) found.insert(it.key());
  if (found == addressable_) return;
  addressable_ = found;
  Q_EMIT addressableChanged();
}

QList<CockpitSession*> CardReviewers::revisores(const CockpitSession& card, bool recheck) const {
  QList<CockpitSession*> found;
  for (CockpitSession* other : cards_.sessions()) {
    if (other->id() == card.id() || !addressable_.contains(other->id())) continue;
    if (recheck) {
      const auto live = live_.resolved().constFind(other->id());
      if (live == live_.resolved().cend() || !checked(*live)) continue;
    }
    found << other;
  }
  return found;
}

bool CardReviewers::podeRevisar(const CockpitSession& card) const {
  if (!live_.resolved().contains(card.id())) return false;
  for (const QUuid& id : addressable_)
    if (id != card.id() && cards_.card(id)) return true;
  return false;
}
