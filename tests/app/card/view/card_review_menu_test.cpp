// A card's review menu over a real store: its section title, then one entry per other card whose
// agent can be messaged (a listening socket), named by its transcript title or else its requested
// name, in card order; an entry asks that card to review this one, and the store's answer is told.
#include <QMenu>
#include <gtest/gtest.h>

#include "card/cockpit_session.h"
#include "card/view/controls/card_review_menu.h"
#include "card_view_fixture.h"
#include "cockpit/card_births.h"
#include "cockpit/card_registry.h"
#include "cockpit/card_review.h"
#include "cockpit/card_reviewers.h"
#include "kit/localization_manager.h"
#include "support/toast_watch.h"

namespace {

class CardReviewMenuTest : public CardViewFixture {
 protected:
  // The menu's entries: its section as "[title]", then the entries' texts.
  static QStringList entries(const QMenu& menu) {
    QStringList texts;
    for (QAction* action : menu.actions()) texts << (action->isSeparator() ? "[" + action->text() + "]" : action->text());
    return texts;
  }
};

TEST_F(CardReviewMenuTest, TheOtherMessageableCardsAreOfferedByTitleOrNameAndAnEntryAsksForTheReview) {
  auto store = makeStore();
  CockpitSession* titled = openShell(*store, QStringLiteral("titled"));
  CockpitSession* named = openShell(*store, QStringLiteral("named"));
  CockpitSession* mute = openShell(*store, QStringLiteral("mute"));
  ASSERT_TRUE(titled && named && mute);
  CockpitStoreProbe::setResolved(*store, {{titled->id(), liveFor(*titled, "titled", listen("titled"))},
                                          {named->id(), liveFor(*named, "named", listen("named"))},
                                          {mute->id(), liveFor(*mute, "mute")}});
  CockpitStoreProbe::setTitles(*store, {{titled->id(), QStringLiteral("Fix the login")}});
  store->reviewers().refresh();
  const QString section = "[" + localized(QStringLiteral("Cockpit Review Menu Title")) + "]";
  // Card order: the cards as the registry lists them, without the one reviewed.
  QStringList others;
  for (CockpitSession* card : store->registry().sessions())
    if (card == titled) others << QStringLiteral("Fix the login");
    else if (card == named) others << named->requestedName();

  QMenu ofMute;
  CardReviewMenu::fill(&ofMute, mute, &store->reviewers(), &store->cardTitles(), &store->review());
  EXPECT_EQ(entries(ofMute), QStringList{section} + others) << "a card that cannot be messaged still has reviewers";
  QMenu ofTitled;
  CardReviewMenu::fill(&ofTitled, titled, &store->reviewers(), &store->cardTitles(), &store->review());
  EXPECT_EQ(entries(ofTitled), (QStringList{section, named->requestedName()})) << "never itself, never the mute card";

  // The entry asks the store: the reviewed shell has changed nothing, which the toast says.
  ToastWatch toasts;
  ASSERT_TRUE(toasts.drain());
  ofTitled.actions().last()->trigger();
  EXPECT_TRUE(toasts.waitFor(localizedFormat(QStringLiteral("Cockpit Review Nothing"), {store->births().nameBase(*titled)})))
      << toasts.messages().join(" | ").toStdString();

  // A reviewer whose socket went is left out when the menu is filled again.
  servers_.at(1)->close();
  QMenu again;
  CardReviewMenu::fill(&again, titled, &store->reviewers(), &store->cardTitles(), &store->review());
  EXPECT_EQ(entries(again), QStringList{section});
  store->terminateAll();
}

}  // namespace
