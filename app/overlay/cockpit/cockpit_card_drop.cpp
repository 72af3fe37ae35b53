#include "overlay/cockpit/cockpit_card_drop.h"

#include "sessions/store/cockpit_store.h"
#include "support/kit/card_drag_payload.h"

namespace CockpitCardDrop {

bool handle(CockpitStore& store, const QString& payload, const QUuid& target) {
  const auto parsed = CardDragPayload::parse(payload);
  if (!parsed || parsed->id == target) return false;
  if (parsed->kind == CardDragPayload::kMove) {
    // Accepted even when no card has the id: the store then changes nothing.
    store.move(parsed->id, target);
    return true;
  }
  // "link" waits for the store's links between cards; every other kind is unknown.
  return false;
}

}  // namespace CockpitCardDrop
