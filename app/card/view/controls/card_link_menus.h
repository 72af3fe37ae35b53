// A card's input and output link menus: one toggle per other card (in card order, by the name
// the card shows now), on while that link exists, and, on the input menu, the cards that feed this one, each a
// button that shows it in full view. A toggle flips the link it shows; a link that would close a
// cycle is refused with "Cockpit Link Cycle" and nothing changes. Filled when the menu opens.
//
// Main thread only.
#pragma once

class CardLinks;
class CardRegistry;
class CardTitles;
class CockpitLayoutState;
class CockpitSession;
class QMenu;
class QString;

namespace CardLinkMenus {

void fillOutput(QMenu* menu, CockpitSession* session, CardRegistry* registry, CardLinks* links, const CardTitles* titles);
void fillInput(QMenu* menu, CockpitSession* session, CardRegistry* registry, CardLinks* links, CockpitLayoutState* layout,
               const CardTitles* titles);
// The badges' help: the linked cards' names, else the empty text.
QString inputHelp(const CockpitSession& session, const CardLinks& links, const CardTitles& titles);
QString outputHelp(const CockpitSession& session, const CardLinks& links, const CardTitles& titles);

}  // namespace CardLinkMenus
