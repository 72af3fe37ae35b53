// What a card's input and output link menus offer and do: the other cards, in card order, agents
// and shells alike; a toggle that flips the link it shows (whatever value it is set to) and tells
// when the store refused it for closing a cycle; the names of linked cards joined for a help
// text. Main thread only; reads and changes the links part.
#pragma once

#include <QList>
#include <QString>
#include <QUuid>

class CardLinks;
class CardRegistry;
class CardTitles;
class CockpitSession;

namespace CardLinkToggles {

// Every card but `self`, in card order.
QList<CockpitSession*> candidates(const CardRegistry& registry, const QUuid& self);
// Flips the link from `from` to `to`; false when a new link was refused (a cycle), links unchanged.
bool flip(CardLinks& links, const QUuid& from, const QUuid& to);
// `self` feeds `candidate`: flips that link.
bool flipOutput(CardLinks& links, const QUuid& self, const QUuid& candidate);
// `candidate` feeds `self`: flips that link.
bool flipInput(CardLinks& links, const QUuid& self, const QUuid& candidate);
// The cards' names, as each card shows it now, joined with ", ".
QString names(const QList<CockpitSession*>& cards, const CardTitles& titles);

}  // namespace CardLinkToggles
