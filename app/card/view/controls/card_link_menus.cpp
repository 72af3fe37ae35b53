#include "card/view/controls/card_link_menus.h"

#include <QMenu>
#include <QPointer>

#include "card/cockpit_session.h"
#include "card/view/controls/card_control_toast.h"
#include "cockpit/card_link_toggles.h"
#include "cockpit/card_links.h"
#include "cockpit/card_registry.h"
#include "cockpit/card_titles.h"
#include "cockpit/cockpit_layout_state.h"
#include "gateways/card_model_menu.h"
#include "kit/localization_manager.h"
#include "kit/text/outside_text.h"
#include "kit/widgets/menus/menu_section.h"

namespace CardLinkMenus {

namespace {

using LinkFlip = bool (*)(CardLinks&, const QUuid&, const QUuid&);

// One toggle per other card, or the text saying there is none.
void addLinkToggles(QMenu* menu, CockpitSession* session, const CardRegistry& registry, CardLinks* links,
                    const CardTitles& titles, const QString& title, bool outgoing) {
  MenuSection::add(*menu, localized(title));
  const QList<CockpitSession*> others = CardLinkToggles::candidates(registry, session->id());
  if (others.isEmpty()) {
    menu->addAction(localized(QStringLiteral("Cockpit Output None Available")))->setEnabled(false);
    return;
  }
  const LinkFlip flip = outgoing ? &CardLinkToggles::flipOutput : &CardLinkToggles::flipInput;
  QPointer<CardLinks> graph(links);
  const QUuid self = session->id();
  for (CockpitSession* other : others) {
    QAction* item = menu->addAction(OutsideText::menuText(titles.cardDisplayName(*other)));
    item->setCheckable(true);
    item->setChecked(outgoing ? links->links().value(self).contains(other->id())
                              : links->links().value(other->id()).contains(self));
    const QUuid id = other->id();
    QObject::connect(item, &QAction::triggered, menu, [graph, flip, self, id] {
      if (graph && !flip(*graph, self, id)) CardControlToast::error(localized(QStringLiteral("Cockpit Link Cycle")));
    });
  }
}

}  // namespace

void fillOutput(QMenu* menu, CockpitSession* session, CardRegistry* registry, CardLinks* links, const CardTitles* titles) {
  if (!session || !registry || !links || !titles) return;
  addLinkToggles(menu, session, *registry, links, *titles, QStringLiteral("Cockpit Output Menu Title"), true);
}

void fillInput(QMenu* menu, CockpitSession* session, CardRegistry* registry, CardLinks* links, CockpitLayoutState* layout,
               const CardTitles* titles) {
  if (!session || !registry || !links || !layout || !titles) return;
  addLinkToggles(menu, session, *registry, links, *titles, QStringLiteral("Cockpit Input Menu Title"), false);
  const QList<CockpitSession*> feeding = links->upstream(session->id());
  if (feeding.isEmpty()) return;
  MenuSection::add(*menu, localized(QStringLiteral("Cockpit Input Header")));
  QPointer<CockpitLayoutState> focus(layout);
  for (CockpitSession* upstream : feeding) {
    const QUuid id = upstream->id();
    menu->addAction(OutsideText::menuText(titles->cardDisplayName(*upstream)), menu, [focus, id] {
      if (focus) focus->setFocused(id);
    });
  }
}

QString inputHelp(const CockpitSession& session, const CardLinks& links, const CardTitles& titles) {
  const QList<CockpitSession*> feeding = links.upstream(session.id());
  if (feeding.isEmpty()) return localized(QStringLiteral("Cockpit Input Empty"));
  return localizedFormat(QStringLiteral("Cockpit Input Some"), {CardLinkToggles::names(feeding, titles)});
}

QString outputHelp(const CockpitSession& session, const CardLinks& links, const CardTitles& titles) {
  const QList<CockpitSession*> fed = links.downstream(session.id());
  if (fed.isEmpty()) return localized(QStringLiteral("Cockpit Output Empty"));
  return localizedFormat(QStringLiteral("Cockpit Output Some"), {CardLinkToggles::names(fed, titles)});
}

}  // namespace CardLinkMenus
