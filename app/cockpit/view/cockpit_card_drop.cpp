#include "cockpit/view/cockpit_card_drop.h"

#include "kit/toaster.h"
#include "card/cockpit_session.h"
#include "cockpit/cockpit_store.h"
#include "cockpit/card_lifecycle.h"
#include "cockpit/card_links.h"
#include "cockpit/card_registry.h"
#include "card/card_drag_payload.h"
#include "kit/localization_manager.h"

namespace CockpitCardDrop {

namespace {

// The dragged card becomes the upstream of the card it is dropped on.
bool linkCards(CockpitStore& store, const QUuid& upstream, const QUuid& target) {
  const CockpitSession* from = store.registry().card(upstream);
  const CockpitSession* to = store.registry().card(target);
  if (!from || !to) return false;
  if (!store.links().link(upstream, target)) {
    Toaster::shared().show(localized(QStringLiteral("Cockpit Link Cycle")), Toaster::Style::error);
    return false;
  }
  Toaster::shared().show(localizedFormat(QStringLiteral("Cockpit Linked"), {from->requestedName(), to->requestedName()}),
                         Toaster::Style::success);
  return true;
}

}  // namespace

bool handle(CockpitStore& store, const QString& payload, const QUuid& target) {
  const auto parsed = CardDragPayload::parse(payload);
  if (!parsed || parsed->id == target) return false;
  if (parsed->kind == CardDragPayload::kMove) {
    // Accepted even when no card has the id: the store then changes nothing.
    store.lifecycle().move(parsed->id, target);
    return true;
  }
  if (parsed->kind == CardDragPayload::kLink) return linkCards(store, parsed->id, target);
  return false;
}

}  // namespace CockpitCardDrop
