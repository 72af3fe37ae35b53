// The repositories pane after a relaunch, offscreen over the real stores: three agent cards
// restored asleep from the cockpit file, each in a folder of its own, woken one after another by
// clicks on their rows, as the cockpit's "asleep" hint asks the user to; and a card put to sleep
// beside an awake one, whose row stays for the click that wakes it.
#include <gtest/gtest.h>

#include "qt_printers.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>
#include <QHash>
#include <QTest>
#include <memory>

#include "card/cockpit_session.h"
#include "cockpit/card_births.h"
#include "cockpit/card_drawers.h"
#include "cockpit/card_lifecycle.h"
#include "cockpit/card_names.h"
#include "cockpit/card_registry.h"
#include "cockpit/card_titles.h"
#include "cockpit/cockpit_layout_state.h"
#include "cockpit/cockpit_poll.h"
#include "cockpit/cockpit_restore.h"
#include "cockpit/cockpit_store.h"
#include "cockpit/cache/context_profiles.h"
#include "cockpit/live_matching.h"
#include "git_fixture.h"
#include "navigation/model/navigator_filters.h"
#include "navigation/view/navigator_pane.h"
#include "navigation/view/navigator_row_view.h"
#include "navigation/view/workbench/workbench_shell_view.h"
#include "navigation/view/workbench/workspace_navigator_view.h"
#include "navigation_test_support.h"
#include "support/test_env.h"
#include "vault/user_stores.h"
#include "worktrees/workspace_store.h"

namespace {

class NavigatorSleepingCardsTest : public navtest::NavigatorTest {
 protected:
  void SetUp() override {
    NavigatorTest::SetUp();
    ASSERT_TRUE(testenv::installFakeAgent());
    QSettings().clear();
    // The sleeping switch turned off: what it hides and what it does not.
    QSettings().setValue(NavigatorFilters::showDeferredKey, false);
    QJsonArray slots;
    for (const QString& name : {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}) {
      folders.insert(name, git.makeRepo(name.toLower()));
      slots.append(QJsonObject{{"name", name}, {"cwd", folders.value(name)}});
    }
    relaunchWith(slots);
  }
  // The app started again over a cockpit file of these cards: restored asleep, and the navigator.
  void relaunchWith(const QJsonArray& slots) {
    if (cockpit) {
      shell.reset();
      cockpit->terminateAll();
      cockpit.reset();
    }
    ASSERT_TRUE(testenv::writeFile(testenv::home() + QStringLiteral("/.ambrel/cockpit.json"),
                                   QJsonDocument(QJsonObject{{"slots", slots}}).toJson()));
    cockpit = std::make_unique<CockpitStore>();
    WorkspaceStore& workspaces = cockpit->userStores().workspaces;
    workspaces.switchToWorkspace(workspaces.createWorkspace(QStringLiteral("relaunch")).id);
    // The first tick restores the cards, asleep.
    cockpit->poll().acquirePoll(CockpitPoll::PollHolder::mobileClients);
    cockpit->poll().releasePoll(CockpitPoll::PollHolder::mobileClients);
    ASSERT_EQ(cockpit->registry().sessions().size(), slots.size());
    makeNavigator();
  }
  void TearDown() override {
    shell.reset();
    cockpit->terminateAll();
    cockpit.reset();
    QFile::remove(testenv::home() + QStringLiteral("/.ambrel/cockpit.json"));
    NavigatorTest::TearDown();
  }
  void makeNavigator() {
    const NavigatorCockpitParts parts{.registry = &cockpit->registry(),
                                      .live = &cockpit->live(),
                                      .poll = &cockpit->poll(),
                                      .restore = &cockpit->restore(),
                                      .layout = &cockpit->layout(),
                                      .births = &cockpit->births(),
                                      .drawers = &cockpit->drawers(),
                                      .names = &cockpit->names(),
                                      .titles = &cockpit->cardTitles(),
                                      .context = &cockpit->context(),
                                      .stores = &cockpit->userStores(),
                                      .lifecycle = &cockpit->lifecycle()};
    shell = std::make_unique<WorkbenchShellView>(parts, nullptr, new QWidget, nullptr);
    shell->resize(1200, 1400);
    shell->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(shell.get()));
  }

  const QList<NavigatorRow>& rows() const { return shell->navigator()->rows().repos; }
  const NavigatorRow* row(NavigatorRowKind kind, const QString& title) const {
    for (const NavigatorRow& line : rows())
      if (line.kind == kind && line.title == title) return &line;
    return nullptr;
  }
  const NavigatorRow* cardRow(const QString& name) const { return row(NavigatorRowKind::sessionChild, name); }
  QStringList cardRows() const {
    QStringList names;
    for (const NavigatorRow& line : rows())
      if (line.kind == NavigatorRowKind::sessionChild) names.append(line.title);
    return names;
  }
  // A click in the middle of a row's line, as the user makes it.
  void clickRow(const NavigatorRow& line) {
    QWidget* view = shell->navigator()->reposPane()->rowWidget(line.id);
    ASSERT_NE(view, nullptr) << line.id.toStdString();
    QTest::mouseClick(view, Qt::LeftButton, {}, view->rect().center());
  }
  CockpitSession* card(const QString& name) const {
    for (CockpitSession* session : cockpit->registry().sessions())
      if (session->requestedName() == name) return session;
    return nullptr;
  }
  static bool waitFor(const std::function<bool()>& done) { return QTest::qWaitFor(done, int(kGitWorkWait.count())); }

  GitFixture git;
  QHash<QString, QString> folders;
  std::unique_ptr<CockpitStore> cockpit;
  std::unique_ptr<WorkbenchShellView> shell;
};

}  // namespace

TEST_F(NavigatorSleepingCardsTest, WakingOneRestoredCardKeepsTheOtherSleepersListed) {
  ASSERT_TRUE(waitFor([&] { return cardRows() == QStringList({"A", "B", "C"}); })) << cardRows().join(u',').toStdString();
  ASSERT_FALSE(shell->navigator()->filters().showDeferred) << "the sleeping switch is off";

  clickRow(*cardRow(QStringLiteral("A")));
  ASSERT_TRUE(waitFor([&] { return !card(QStringLiteral("A"))->isDeferred(); }));
  // The rows as the next tick rebuilds them: B and C still sleep, each alone in its folder, where
  // the cockpit shows only its "asleep" hint.
  shell->navigator()->reloadNow();
  ASSERT_EQ(cardRows(), (QStringList{"A", "B", "C"}));

  clickRow(*cardRow(QStringLiteral("B")));
  ASSERT_TRUE(waitFor([&] { return !card(QStringLiteral("B"))->isDeferred(); }));
  shell->navigator()->reloadNow();
  EXPECT_TRUE(card(QStringLiteral("C"))->isDeferred()) << "only the clicked cards wake";
  EXPECT_EQ(cardRows(), (QStringList{"A", "B", "C"}));
}

// Two cards of one repository restored asleep: waking one from its row leaves the other listed,
// asleep, until the user closes it (the sleeping switch stays off).
TEST_F(NavigatorSleepingCardsTest, WakingOneOfTwoRestoredCardsInOneFolderKeepsTheOtherListed) {
  relaunchWith({QJsonObject{{"name", "A"}, {"cwd", folders.value(QStringLiteral("A"))}},
                QJsonObject{{"name", "A2"}, {"cwd", folders.value(QStringLiteral("A"))}}});
  ASSERT_TRUE(waitFor([&] { return cardRows() == QStringList({"A", "A2"}); })) << cardRows().join(u',').toStdString();
  clickRow(*cardRow(QStringLiteral("A")));
  ASSERT_TRUE(waitFor([&] { return !card(QStringLiteral("A"))->isDeferred(); }));
  shell->navigator()->reloadNow();
  EXPECT_TRUE(card(QStringLiteral("A2"))->isDeferred());
  EXPECT_EQ(cardRows(), (QStringList{"A", "A2"}));
  cockpit->lifecycle().close(*card(QStringLiteral("A2")));
  ASSERT_TRUE(waitFor([&] { return cardRows() == QStringList({"A"}); })) << cardRows().join(u',').toStdString();
}

// A card put to sleep beside an awake one in its folder (a fork beside its origin) keeps its row,
// dimmed, with the navigator's switches as they come: a click on it wakes it.
TEST_F(NavigatorSleepingCardsTest, ACardPutToSleepBesideAnAwakeOneKeepsItsRowAndWakesFromIt) {
  QSettings().remove(NavigatorFilters::showDeferredKey);
  relaunchWith({QJsonObject{{"name", "A"}, {"cwd", folders.value(QStringLiteral("A"))}},
                QJsonObject{{"name", "A-fork"}, {"cwd", folders.value(QStringLiteral("A"))}}});
  ASSERT_TRUE(waitFor([&] { return cardRows() == QStringList({"A", "A-fork"}); })) << cardRows().join(u',').toStdString();
  for (const QString name : {"A", "A-fork"}) {
    clickRow(*cardRow(name));
    ASSERT_TRUE(waitFor([&] { return !card(name)->isDeferred(); })) << name.toStdString();
  }
  cockpit->lifecycle().sleep(*card(QStringLiteral("A-fork")));
  ASSERT_TRUE(card(QStringLiteral("A-fork"))->wasPutToSleep());
  shell->navigator()->reloadNow();
  EXPECT_EQ(cardRows(), (QStringList{"A", "A-fork"})) << "asleep, beside its awake origin";
  const NavigatorRow* asleep = cardRow(QStringLiteral("A-fork"));
  ASSERT_NE(asleep, nullptr);
  clickRow(*asleep);
  EXPECT_TRUE(waitFor([&] { return !card(QStringLiteral("A-fork"))->isDeferred(); })) << "woken from its row";
}
