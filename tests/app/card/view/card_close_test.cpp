// Closing a card whose widget the cockpit's card pool owns, as in the grid: the pool deletes the
// card view as soon as the card leaves the store, so a close acted on inside the click of the
// button that asked for it would delete that button's ancestors under it. Clicked with the
// mouse, through the buttons' own release handling, as a person does.
#include <QAbstractButton>
#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

#include "card/cockpit_session.h"
#include "card/view/card_close_dialog.h"
#include "kit/widgets/icon_button.h"
#include "card/view/cockpit_card_header.h"
#include "card/view/cockpit_card_view.h"
#include "card_view_fixture.h"
#include "cockpit/card_registry.h"
#include "cockpit/view/cockpit_card_pool.h"
#include "card/view/focus_aware_terminal_view.h"

class CardCloseTest : public CardViewFixture {};

TEST_F(CardCloseTest, TheCardGoesAfterTheClickThatClosedItAndTheOtherCardRunsOn) {
  struct Case {
    const char* name;
    bool exitedFirst;  // an exited card closes from its × without asking
  };
  for (const Case& c : {Case{"asked", false}, Case{"exited", true}}) {
    SCOPED_TRACE(c.name);
    auto store = makeStore();
    CockpitSession* closing = openShell(*store, QString::fromLatin1(c.name));
    CockpitSession* staying = openShell(*store, QStringLiteral("staying"));
    ASSERT_TRUE(closing && staying);
    ASSERT_TRUE(eventually([&] {
      return closing->terminal()->processId() > 0 && staying->terminal()->processId() > 0;
    }));
    const QUuid closingId = closing->id();
    const pid_t closingPid = closing->terminal()->processId();
    const pid_t stayingPid = staying->terminal()->processId();
    QWidget grid;
    grid.resize(900, 400);
    CockpitCardPool pool(store.get());
    CockpitCardView* card = pool.card(closing, &grid);
    pool.card(staying, &grid)->move(450, 0);
    card->resize(440, 380);
    grid.show();
    QPointer<CockpitCardView> watched(card);
    if (c.exitedFirst) {
      closing->terminal()->send("exit 0\r");
      ASSERT_TRUE(eventually([&] { return closing->state().kind == CockpitSession::State::Kind::exited; }));
    }

    QTest::mouseClick(card->header()->closeButton(), Qt::LeftButton);
    if (!c.exitedFirst) {
      auto* dialog = qobject_cast<CardCloseDialog*>(card->openDialog());
      ASSERT_TRUE(dialog);
      ASSERT_TRUE(eventually([&] { return dialog->isVisible(); }));
      EXPECT_TRUE(store->registry().card(closingId)) << "nothing goes before the choice";
      QTest::mouseClick(dialog->closeButton(), Qt::LeftButton);
    }
    // The sanitizer does not see reads inside Qt's own code: what shows the fault here is the card
    // view gone before the click that closed it has returned.
    EXPECT_TRUE(watched) << "the card view was deleted inside the click that closed it";
    ASSERT_TRUE(eventually([&] { return !store->registry().card(closingId) && !watched; }));
    EXPECT_TRUE(eventually([&] { return reaped(closingPid); }));
    EXPECT_EQ(pool.cards().size(), 1);
    EXPECT_EQ(store->registry().card(staying->id()), staying);
    EXPECT_FALSE(reaped(stayingPid)) << "the other card's shell ended with the close";
  }
}
