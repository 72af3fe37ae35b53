// What a text dropped on a cockpit card does: "move:<id>" puts the dragged card in the target's
// place; "link:<id>" makes the dragged card feed the target (a toast says so, or that the link
// would close a loop). Anything else, a card dropped on itself included, is refused and changes
// nothing.
#pragma once

#include <QString>
#include <QUuid>

class CockpitStore;

namespace CockpitCardDrop {

// True when the drop is accepted.
bool handle(CockpitStore& store, const QString& payload, const QUuid& target);

}  // namespace CockpitCardDrop
