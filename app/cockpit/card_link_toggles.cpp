#include "cockpit/card_link_toggles.h"

#include <QStringList>

#include "card/cockpit_session.h"
#include "cockpit/card_links.h"
#include "cockpit/card_registry.h"
#include "cockpit/card_titles.h"

namespace CardLinkToggles {

QList<CockpitSession*> candidates(const CardRegistry& registry, const QUuid& self) {
  QList<CockpitSession*> others;
  for (CockpitSession* card : registry.sessions())
    if (card->id() != self) others << card;
  return others;
}

bool flip(CardLinks& links, const QUuid& from, const QUuid& to) {
  if (links.links().value(from).contains(to)) {
    links.unlink(from, to);
    return true;
  }
  return links.link(from, to);
}

bool flipOutput(CardLinks& links, const QUuid& self, const QUuid& candidate) { return flip(links, self, candidate); }

bool flipInput(CardLinks& links, const QUuid& self, const QUuid& candidate) { return flip(links, candidate, self); }

QString names(const QList<CockpitSession*>& cards, const CardTitles& titles) {
  QStringList names;
  for (const CockpitSession* card : cards) names << titles.cardDisplayName(*card);
  return names.join(QStringLiteral(", "));
}

}  // namespace CardLinkToggles
