// The cockpit view over a real store with real shell cards: what the content area shows, the
// worktree filter, the header's controls and the one widget each card keeps.
#include <QAbstractButton>
#include <QButtonGroup>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <gtest/gtest.h>

#include "cockpit_fixture.h"
#include "overlay/card/cockpit_card_view.h"
#include "overlay/cockpit/cockpit_card_grid.h"
#include "overlay/cockpit/cockpit_card_pool.h"
#include "overlay/cockpit/cockpit_header.h"
#include "overlay/cockpit/cockpit_sleeping_list.h"
#include "overlay/cockpit/cockpit_view.h"
#include "overlay/kit/step_slider.h"
#include "platform/terminal/pty_process.h"
#include "sessions/card/cockpit_session.h"
#include "sessions/card/terminal_host.h"
#include "support/test_env.h"

class CockpitViewTest : public CockpitFixture {
 protected:
  static void settle() { QCoreApplication::processEvents(); QCoreApplication::processEvents(); }
};

TEST_F(CockpitViewTest, ContentShowsHintsTheFocusedCardOrTheGrid) {
  auto store = makeStore();
  CockpitView view(store.get());
  view.resize(1000, 700);
  view.show();
  settle();
  EXPECT_EQ(view.content(), CockpitView::Content::empty);
  EXPECT_EQ(view.hintTitle(), QStringLiteral("No sessions yet"));

  CockpitSession* shell = openShell(*store, folder(QStringLiteral("one")));
  ASSERT_NE(shell, nullptr);
  settle();
  EXPECT_EQ(view.content(), CockpitView::Content::grid);
  EXPECT_EQ(store->visibleOrder(), QList<QUuid>{shell->id()});

  store->setFocused(QUuid::createUuid());
  settle();
  EXPECT_EQ(view.content(), CockpitView::Content::grid) << "a focus naming no card shows the grid";
  EXPECT_EQ(view.grid()->sessions().size(), 1);

  store->setFocused(shell->id());
  settle();
  EXPECT_EQ(view.content(), CockpitView::Content::focused);

  store->setFocused(std::nullopt);
  shell->deferToSleep();
  settle();
  EXPECT_EQ(view.content(), CockpitView::Content::deferredOnly);
  EXPECT_EQ(view.hintTitle(), QStringLiteral("Every session is asleep"));
  ASSERT_EQ(view.sleepingList()->count(), 1);
  store->wakeIfNeeded(shell->id());
  settle();
  EXPECT_EQ(view.content(), CockpitView::Content::grid) << "waking from the list shows the card again";
}

TEST_F(CockpitViewTest, TheWorktreeFilterFollowsLinksButNotSubfolders) {
  auto store = makeStore();
  const QString tree = folder(QStringLiteral("tree"));
  const QString link = testenv::home() + QStringLiteral("/w/link");
  ASSERT_TRUE(QFile::link(tree, link));
  CockpitSession* inside = openShell(*store, folder(QStringLiteral("tree/sub")));
  CockpitSession* linked = openShell(*store, link);
  CockpitSession* same = openShell(*store, tree);
  ASSERT_TRUE(inside && linked && same);
  const QList<CockpitSession*> visible = CockpitView::visibleSessions(*store, tree);
  EXPECT_EQ(visible, (QList<CockpitSession*>{same, linked}));
  EXPECT_EQ(CockpitView::visibleSessions(*store, std::nullopt).size(), 3);
}

TEST_F(CockpitViewTest, HeaderFollowsFocusLayoutAndDensity) {
  auto store = makeStore();
  CockpitSession* shell = openShell(*store, folder(QStringLiteral("h")));
  ASSERT_NE(shell, nullptr);
  CockpitView view(store.get());
  view.resize(1000, 700);
  view.show();
  settle();
  CockpitHeader* header = view.header();
  QWidget* picker = header->findChild<QWidget*>(QStringLiteral("layoutPicker"));
  ASSERT_TRUE(picker && picker->isVisible());
  EXPECT_FALSE(header->button(QStringLiteral("backToGrid"))->isVisible());

  store->setFocused(shell->id());
  settle();
  EXPECT_FALSE(picker->isVisible());
  ASSERT_TRUE(header->button(QStringLiteral("backToGrid"))->isVisible());
  header->button(QStringLiteral("backToGrid"))->click();
  EXPECT_FALSE(store->focused());
  EXPECT_TRUE(picker->isVisible());

  EXPECT_FALSE(header->densityControl()->isVisible());
  header->button(QStringLiteral("layout.dynamic"))->click();
  EXPECT_EQ(store->layout(), CockpitLayout::dynamic);
  EXPECT_TRUE(header->densityControl()->isVisible());
  EXPECT_EQ(header->densityControl()->index(), CockpitGrid::rawValue(store->density()));
  Q_EMIT header->densityControl()->indexChanged(2);
  EXPECT_EQ(store->density(), CockpitDensity::five);
  EXPECT_EQ(CockpitHeader::densityForIndex(7), CockpitDensity::four);
  EXPECT_EQ(CockpitHeader::densityForIndex(-1), CockpitDensity::four);
  header->button(QStringLiteral("layout.one"))->click();
  EXPECT_FALSE(header->densityControl()->isVisible());
}

TEST_F(CockpitViewTest, StartButtonsByMode) {
  auto store = makeStore();
  CockpitView standalone(store.get());
  EXPECT_NE(standalone.header()->button(QStringLiteral("teamsToggle")), nullptr);
  for (const char* name : {"newSession", "newAmbrel", "newWorktree", "newShell"})
    EXPECT_NE(standalone.header()->button(QString::fromLatin1(name)), nullptr) << name;
  EXPECT_FALSE(standalone.header()->button(QStringLiteral("newAmbrel"))->isEnabled()) << "no preflight sheet yet";
  EXPECT_FALSE(standalone.header()->button(QStringLiteral("newWorktree"))->isEnabled());

  CockpitView embeddedWithoutPath(store.get(), std::nullopt, true);
  EXPECT_EQ(embeddedWithoutPath.header()->button(QStringLiteral("teamsToggle")), nullptr);
  EXPECT_NE(embeddedWithoutPath.header()->button(QStringLiteral("newShell")), nullptr);

  const QString tree = folder(QStringLiteral("wt"));
  CockpitView embedded(store.get(), tree, true);
  embedded.resize(900, 600);
  embedded.show();
  ASSERT_EQ(embedded.header()->button(QStringLiteral("newShell")), nullptr);
  CockpitSession* earlier = openShell(*store, tree);
  ASSERT_NE(earlier, nullptr);
  embedded.header()->button(QStringLiteral("startShellHere"))->click();
  ASSERT_EQ(store->sessions().size(), 2);
  CockpitSession* opened = store->sessions().first();
  EXPECT_NE(opened, earlier) << "listed first";
  EXPECT_EQ(opened->cwd(), tree);
  EXPECT_EQ(store->focused(), opened->id()) << "shown alone at once";
  EXPECT_EQ(store->activeTerminal(), opened->id());
  EXPECT_FALSE(embedded.header()->button(QStringLiteral("startTendrelHere"))->isEnabled());
}

TEST_F(CockpitViewTest, OneWidgetAndOneProcessThroughGridFullViewAndGrid) {
  auto store = makeStore();
  CockpitSession* shell = openShell(*store, folder(QStringLiteral("keep")));
  ASSERT_NE(shell, nullptr);
  CockpitView view(store.get());
  view.resize(1000, 700);
  view.show();
  settle();
  CockpitCardView* card = view.pool()->existing(shell->id());
  ASSERT_NE(card, nullptr);
  const auto pid = shell->terminal()->process().processId();
  shell->terminal()->send("echo kept-$((6*7))\r");
  ASSERT_TRUE(eventually([&] { return screenText(*shell).contains(QStringLiteral("kept-42")); }));
  store->enterFullView(shell->id());
  settle();
  EXPECT_EQ(view.pool()->existing(shell->id()), card);
  EXPECT_EQ(card->parentWidget(), view.fullView());
  EXPECT_EQ(card->host()->terminal(), shell->terminal());
  store->setFocused(std::nullopt);
  settle();
  EXPECT_EQ(view.pool()->existing(shell->id()), card);
  EXPECT_EQ(card->parentWidget(), view.grid()->content());
  EXPECT_TRUE(card->isVisible());
  EXPECT_EQ(shell->terminal()->process().processId(), pid);
  EXPECT_TRUE(screenText(*shell).contains(QStringLiteral("kept-42"))) << "the screen survived";
  EXPECT_EQ(shell->terminal()->parentWidget(), card->host());
}

