#include "card/view/controls/card_review_menu.h"

#include <QMenu>
#include <QPointer>

#include "card/cockpit_session.h"
#include "cockpit/card_review.h"
#include "cockpit/card_reviewers.h"
#include "cockpit/card_titles.h"
#include "gateways/card_model_menu.h"
#include "kit/localization_manager.h"
#include "kit/text/outside_text.h"
#include "kit/widgets/menus/menu_section.h"

namespace CardReviewMenu {

void fill(QMenu* menu, CockpitSession* session, CardReviewers* reviewers, CardTitles* titles, CardReview* review) {
  if (!session || !reviewers || !titles || !review) return;
  MenuSection::add(*menu, localized(QStringLiteral("Cockpit Review Menu Title")));
  QPointer<CockpitSession> reviewed(session);
  QPointer<CardReview> asker(review);
  for (CockpitSession* reviewer : reviewers->revisores(*session, true)) {
    const QString title = titles->titles().value(reviewer->id(), reviewer->requestedName());
    QPointer<CockpitSession> by(reviewer);
    menu->addAction(OutsideText::menuText(title), menu, [reviewed, by, asker] {
      if (reviewed && by && asker) asker->requestReview(*reviewed, *by);
    });
  }
}

}  // namespace CardReviewMenu
