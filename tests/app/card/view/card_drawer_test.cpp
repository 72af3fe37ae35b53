// The drawer strip and the drawer under a top-level card: a click opens a shell that takes typing,
// the strip follows the store whoever opens the drawer, and drawer shells' cards have no strip.
#include <QApplication>
#include <QFile>
#include <QFontMetrics>
#include <QTest>
#include <gtest/gtest.h>

#include "card/cockpit_session.h"
#include "card/view/agent_typed_run_button.h"
#include "card/view/drawer_stage.h"
#include "card/view/drawer/drawer_shell_list.h"
#include "card/view/drawer/drawer_shell_row.h"
#include "kit/widgets/elided_label.h"
#include "cockpit/card_names.h"
#include "card/view/cockpit_card_view.h"
#include "card/view/focus_aware_terminal_view.h"
#include "card/view/session_terminal_drawer.h"
#include "card/view/terminal_drawer_strip.h"
#include "card/view/terminal_host.h"
#include "card_view_fixture.h"
#include "cockpit/card_view_parts.h"
#include "cockpit/card_drawers.h"

class CardDrawerTest : public CardViewFixture {};

TEST_F(CardDrawerTest, TheStripOpensAShellThatTakesTyping) {
  auto store = makeStore();
  CockpitSession* shell = openShell(*store, QStringLiteral("drawn"));
  ASSERT_TRUE(shell);
  CockpitCardView card(shell, CardViewParts::of(*store));
  card.resize(700, 600);
  card.show();
  card.flush();
  ASSERT_TRUE(card.drawerStrip());
  EXPECT_EQ(card.drawerStrip()->title(), QStringLiteral("Terminals (1)")) << "no shells yet still reads 1";
  EXPECT_FALSE(card.drawerStrip()->open());
  EXPECT_FALSE(card.drawer());

  QTest::mouseClick(card.drawerStrip(), Qt::LeftButton);
  card.flush();
  ASSERT_TRUE(card.drawer());
  EXPECT_TRUE(card.drawerStrip()->open());
  CockpitSession* child = store->drawers().activeChild(shell->id());
  ASSERT_TRUE(child);
  EXPECT_EQ(card.drawer()->shown(), child);
  ASSERT_TRUE(card.drawer()->host() && card.drawer()->host()->terminal());
  EXPECT_EQ(&card.drawer()->host()->terminal()->cardTerminal(), child->terminal());
  ASSERT_TRUE(eventually([&] { return child->state().kind == CockpitSession::State::Kind::running; }));
  child->terminal()->send("cd " + shell->cwd().toUtf8() + " && printf ok > f\r");
  ASSERT_TRUE(eventually([&] { return QFile::exists(shell->cwd() + QStringLiteral("/f")); }));

  // A second shell counts at once; closing from the store closes the drawer and turns the chevron.
  store->drawers().openChildTerminal(*shell);
  card.flush();
  EXPECT_EQ(card.drawerStrip()->title(), QStringLiteral("Terminals (2)"));
  store->drawers().toggleTerminalDrawer(shell->id());
  card.flush();
  EXPECT_FALSE(card.drawerStrip()->open());
  EXPECT_FALSE(card.drawer());

  CockpitCardView childCard(child, CardViewParts::of(*store));
  EXPECT_FALSE(childCard.drawerStrip()) << "a drawer shell's card has no strip";
}

TEST_F(CardDrawerTest, TheRunButtonWaitsAtTheDrawerCornerWhileAgentTypedTextDoes) {
  auto store = makeStore();
  CockpitSession* shell = openShell(*store, QStringLiteral("typed"));
  ASSERT_TRUE(shell);
  CockpitCardView card(shell, CardViewParts::of(*store));
  card.resize(700, 600);
  card.show();
  card.flush();
  QTest::mouseClick(card.drawerStrip(), Qt::LeftButton);
  card.flush();
  ASSERT_TRUE(card.drawer());
  CockpitSession* child = store->drawers().activeChild(shell->id());
  ASSERT_TRUE(child);
  ASSERT_TRUE(eventually([&] { return child->state().kind == CockpitSession::State::Kind::running; }));
  AgentTypedRunButton* run = card.drawer()->runButton();
  ASSERT_TRUE(run);
  EXPECT_FALSE(run->isVisible());

  const QString marker = shell->cwd() + QStringLiteral("/ran");
  ASSERT_TRUE(child->agentPaste(QStringLiteral("printf ok > '") + marker + QStringLiteral("'")));
  card.flush();
  ASSERT_TRUE(eventually([&] { return run->isVisible(); }));
  // Inside the drawer's shell, against its bottom-trailing corner.
  const QRect inDrawer(run->mapTo(card.drawer(), QPoint(0, 0)), run->size());
  EXPECT_TRUE(card.drawer()->rect().contains(inDrawer));
  EXPECT_GT(inDrawer.left(), card.drawer()->width() / 2);
  EXPECT_GT(inDrawer.top(), card.drawer()->height() / 2);
  EXPECT_FALSE(QFile::exists(marker)) << "typed, not run";

  QTest::mouseClick(run, Qt::LeftButton);
  ASSERT_TRUE(eventually([&] { return QFile::exists(marker); }));
  EXPECT_FALSE(run->isVisible());
}

// In a two-column card the drawer's list of shells yields before the shell does: the shell keeps
// most of the drawer and its list's names are elided, not cut; a wide card keeps the 180-wide list.
TEST_F(CardDrawerTest, TheListYieldsBeforeTheShellInANarrowCard) {
  auto store = makeStore();
  CockpitSession* shell = openShell(*store, QStringLiteral("narrowdrawer"));
  ASSERT_TRUE(shell);
  CockpitCardView card(shell, CardViewParts::of(*store));
  card.show();
  card.resize(700, 600);
  card.flush();
  store->drawers().toggleTerminalDrawer(shell->id());
  card.flush();
  ASSERT_TRUE(card.drawer());
  store->names().renameShell(*store->drawers().activeChild(shell->id()), QStringLiteral("database-migrations"));
  card.flush();
  struct Case {
    int cardWidth;
    int columnsAtLeast;
  };
  // A 380-wide card beside a 180-wide list left its shell 14 columns.
  for (const Case c : {Case{700, 30}, Case{380, 18}, Case{290, 12}}) {
    SCOPED_TRACE(c.cardWidth);
    card.resize(c.cardWidth, 600);
    card.flush();
    QApplication::sendPostedEvents();
    QApplication::processEvents();
    SessionTerminalDrawer* drawer = card.drawer();
    const QWidget* list = drawer->list();
    EXPECT_EQ(list->width(), DrawerShellList::widthIn(drawer->width()));
    EXPECT_GT(drawer->stage()->width(), list->width()) << "the shell keeps the larger share";
    ASSERT_TRUE(eventually([&] { return drawer->host() && drawer->host()->terminal(); }));
    EXPECT_GE(drawer->host()->terminal()->viewColumns(), c.columnsAtLeast);
    if (c.cardWidth >= 700) {
      EXPECT_EQ(list->width(), DrawerShellList::kWidth);
    }
    for (DrawerShellRow* row : drawer->list()->rows()) {
      const ElidedLabel* name = row->findChild<ElidedLabel*>();
      ASSERT_NE(name, nullptr);
      EXPECT_LE(name->geometry().right(), row->width() - 1);
      EXPECT_EQ(name->shownText(), QFontMetrics(name->font()).elidedText(name->text(), Qt::ElideRight, name->width()));
    }
  }
}

// The strip's title comes before its key: in a narrow card the key gives way and the title reads
// whole ("Terminals (1)", not "Termin…").
TEST_F(CardDrawerTest, TheStripsTitleReadsWholeBeforeItsKeyShows) {
  auto store = makeStore();
  CockpitSession* shell = openShell(*store, QStringLiteral("striptitle"));
  ASSERT_TRUE(shell);
  CockpitCardView card(shell, CardViewParts::of(*store));
  card.show();
  for (const int width : {700, 220, 160}) {
    SCOPED_TRACE(width);
    card.resize(width, 400);
    card.flush();
    QApplication::processEvents();
    TerminalDrawerStrip* strip = card.drawerStrip();
    ASSERT_TRUE(strip);
    EXPECT_EQ(strip->shownTitle(), QStringLiteral("Terminals (1)"));
    if (width >= 700) {
      EXPECT_TRUE(strip->showsKey());
    }
    if (width <= 220) {
      EXPECT_FALSE(strip->showsKey());
    }
  }
}
