// The broadcast bar over real shells and fake agents: what goes out, the risky confirmation, the
// counts and the team made from the selection.
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSettings>
#include <QTest>
#include <gtest/gtest.h>

#include "card/cockpit_session.h"
#include "cockpit/view/cockpit_broadcast_bar.h"
#include "cockpit/view/cockpit_view.h"
#include "teams/view/group_name_sheet.h"
#include "groups/work_group_store.h"
#include "support/toast_watch.h"
#include "cockpit_fixture.h"
#include "support/test_env.h"
#include "cockpit/card_focus.h"
#include "cockpit/live_matching.h"

class CockpitBroadcastBarTest : public CockpitFixture {
 protected:
  static bool tick(CockpitStore& store) {
    bool finished = false;
    store.live().resolve([&finished] { finished = true; });
    return eventually([&] { return finished; });
  }
  static QSet<QUuid> ids(const QList<CockpitSession*>& cards) {
    QSet<QUuid> set;
    for (const CockpitSession* card : cards) set.insert(card->id());
    return set;
  }
  ToastWatch toasts;
};

TEST_F(CockpitBroadcastBarTest, TypesTheTrimmedMessageIntoEverySelectedCardAndKeepsTheSelection) {
  setEnv("FAKE_CLAUDE_BRACKETED", QByteArray("1"));
  auto store = makeStore();
  CockpitSession* fake = openAgent(*store, "agent");
  CockpitSession* one = openShell(*store, folder("one"));
  CockpitSession* two = openShell(*store, folder("two"));
  ASSERT_TRUE(one && two);
  CockpitBroadcastBar bar(store.get());
  EXPECT_TRUE(bar.isHidden()) << "no selection, no bar";
  store->focus().setSelected(ids({fake, one, two}) + QSet<QUuid>{QUuid::createUuid()});
  EXPECT_FALSE(bar.isHidden());
  EXPECT_EQ(bar.countLabel()->text(), "To 4") << "the count is the selection's";
  store->focus().setSelected(ids({fake, one, two}));
  EXPECT_EQ(bar.countLabel()->text(), "To 3");
  bar.field()->setText(" \n ");
  EXPECT_FALSE(bar.sendButton()->isEnabled());
  QTest::keyClick(bar.field(), Qt::Key_Return);
  EXPECT_EQ(bar.field()->text(), " \n ") << "a blank message sends nothing";

  bar.field()->setText("  echo hi-$((40+2))  ");
  QTest::keyClick(bar.field(), Qt::Key_Return);
  for (CockpitSession* shell : {one, two})
    EXPECT_TRUE(eventually([&] { return screenText(*shell).contains("hi-42"); })) << screenText(*shell).toStdString();
  const pid_t pid = fake->terminal()->processId();
  EXPECT_TRUE(eventually([&] { return input(pid).contains("\x1b[200~echo hi-$((40+2))\x1b[201~\r"); }))
      << input(pid).toStdString();
  EXPECT_TRUE(toasts.waitFor("Sent to 3"));
  EXPECT_TRUE(bar.field()->text().isEmpty());
  EXPECT_EQ(store->focus().selected(), ids({fake, one, two}));

  // An exited card is named in the partial toast; the others still get the text.
  const pid_t twoPid = two->terminal()->processId();
  ::kill(twoPid, SIGKILL);
  ASSERT_TRUE(eventually([&] { return two->state().kind == CockpitSession::State::Kind::exited; }));
  bar.field()->setText("echo again");
  bar.broadcast();
  EXPECT_TRUE(toasts.waitFor("Sent to 2; skipped (not running): " + two->requestedName()))
      << toasts.messages().join(" | ").toStdString();
}

TEST_F(CockpitBroadcastBarTest, AnAgentsCarriageReturnComesWellAfterItsBracketedText) {
  setEnv("FAKE_CLAUDE_BRACKETED", QByteArray("1"));
  auto store = makeStore();
  CockpitSession* fake = openAgent(*store, "agent");
  ASSERT_TRUE(eventually([&] { return screenText(*fake).contains("fake-claude ready"); }));
  CockpitBroadcastBar bar(store.get());
  store->focus().setSelected(ids({fake}));
  const pid_t pid = fake->terminal()->processId();
  const QByteArray text = "\x1b[200~say when\x1b[201~";
  bar.field()->setText("say when");
  bar.broadcast();
  // The text reached the input by the poll that first sees it, and the carriage return after the
  // last poll that still misses it: their gap bounds the real one from below.
  QElapsedTimer clock;
  clock.start();
  qint64 textSeen = -1;
  qint64 lastWithoutReturn = -1;
  const bool returned = testenv::waitUntil([&] {
    const QByteArray seen = input(pid);
    const qint64 now = clock.elapsed();
    if (!seen.contains(text)) return false;
    if (textSeen < 0) textSeen = now;
    if (seen.endsWith(text + "\r")) return true;
    lastWithoutReturn = now;
    return false;
  }, testenv::kSlowWait);
  ASSERT_TRUE(returned) << input(pid).toStdString();
  EXPECT_GE(lastWithoutReturn - textSeen, 550) << "the carriage return followed the text too soon";
}

TEST_F(CockpitBroadcastBarTest, ARiskyCommandForAShellWaitsForConfirmation) {
  auto store = makeStore();
  CockpitSession* shell = openShell(*store, folder("shell"));
  CockpitSession* fake = openAgent(*store, "agent");
  CockpitBroadcastBar bar(store.get());
  bar.show();
  store->focus().setSelected(ids({shell, fake}));
  const pid_t pid = fake->terminal()->processId();
  bar.field()->setText("rm -rf x");
  bar.broadcast();
  ASSERT_NE(bar.riskyDialog(), nullptr);
  EXPECT_TRUE(bar.riskyDialog()->isVisible());
  EXPECT_EQ(bar.riskyDialog()->windowModality(), Qt::WindowModal);
  EXPECT_EQ(bar.riskyDialog()->text(), "Send a risky command?");
  EXPECT_TRUE(bar.riskyDialog()->informativeText().contains("rm\\s+-rf?\\b")) << bar.riskyDialog()->informativeText().toStdString();
  EXPECT_TRUE(bar.riskyDialog()->informativeText().contains(" 1 ")) << "one shell among the targets";
  QTest::qWait(300);
  EXPECT_FALSE(input(pid).contains("rm -rf")) << "nothing is sent before the answer";
  // Cancel, Return (Cancel is the default) and Escape keep the text and the selection.
  for (const Qt::Key key : {Qt::Key_unknown, Qt::Key_Return, Qt::Key_Escape}) {
    SCOPED_TRACE(key);
    if (key != Qt::Key_unknown) bar.broadcast();
    QPointer<ConfirmationSheet> dialog = bar.riskyDialog();
    ASSERT_TRUE(dialog);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
    EXPECT_EQ(dialog->defaultButton(), dialog->findChild<QPushButton*>("riskyCancel"));
    if (key == Qt::Key_unknown) dialog->findChild<QPushButton*>("riskyCancel")->click();
    else QTest::keyClick(dialog, key);
    EXPECT_TRUE(eventually([&] { return !bar.riskyDialog(); }));
    EXPECT_EQ(bar.field()->text(), "rm -rf x");
    EXPECT_EQ(store->focus().selected(), ids({shell, fake}));
    EXPECT_FALSE(bar.held());
  }
  EXPECT_FALSE(input(pid).contains("rm -rf"));

  bar.broadcast();
  ASSERT_NE(bar.riskyDialog(), nullptr);
  bar.riskyDialog()->findChild<QPushButton*>("riskyRun")->click();
  EXPECT_TRUE(eventually([&] { return input(pid).contains("rm -rf x"); }));
  EXPECT_TRUE(eventually([&] { return screenText(*shell).contains("rm -rf x"); }));
  EXPECT_TRUE(bar.field()->text().isEmpty());
  EXPECT_TRUE(eventually([&] { return !bar.riskyDialog(); }));

  // Agents alone take it as a prompt, and a switched-off denylist asks nothing.
  for (const bool shellSelected : {false, true}) {
    SCOPED_TRACE(shellSelected);
    QSettings().setValue("policy.enabled", !shellSelected);
    store->focus().setSelected(shellSelected ? ids({shell, fake}) : ids({fake}));
    bar.field()->setText("rm -rf y");
    bar.broadcast();
    EXPECT_FALSE(bar.riskyDialog());
    EXPECT_TRUE(bar.field()->text().isEmpty());
  }
}

TEST_F(CockpitBroadcastBarTest, ATeamIsMadeOfTheSelectedMatchedAgents) {
  auto store = makeStore();
  CockpitSession* first = openAgent(*store, "api");
  CockpitSession* second = openAgent(*store, "web");
  CockpitSession* shell = openShell(*store, folder("shell"));
  ASSERT_TRUE(tick(*store));
  ASSERT_TRUE(store->live().resolved().contains(first->id()) && store->live().resolved().contains(second->id()));
  CockpitView view(store.get(), viewStores.cockpit());
  view.show();
  CockpitBroadcastBar* bar = view.broadcastBar();
  view.setShowGroups(false);
  store->focus().setSelected(ids({first, shell}));
  EXPECT_FALSE(bar->groupButton()->isEnabled()) << "a shell is no member";
  store->focus().setSelected(ids({first, second, shell}) + QSet<QUuid>{QUuid::createUuid()});
  ASSERT_TRUE(bar->groupButton()->isEnabled());
  bar->groupButton()->click();
  GroupNameSheet* sheet = bar->groupSheet();
  ASSERT_NE(sheet, nullptr);
  EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
  EXPECT_FALSE(sheet->field()->text().isEmpty()) << "a free pool name is proposed";

  // A blank name creates nothing, through the button's state or Return in the field.
  for (const char* blank : {" \t ", "\n", " \n\t"}) {
    sheet->field()->clear();
    sheet->field()->insert(QString::fromLatin1(blank));
    EXPECT_FALSE(sheet->createButton()->isEnabled()) << blank;
    QTest::keyClick(sheet->field(), Qt::Key_Return);
    EXPECT_TRUE(store->userStores().groups.groups().isEmpty()) << blank;
    EXPECT_TRUE(sheet->isVisible()) << "the sheet stays open";
  }

  sheet->field()->clear();
  QTest::keyClicks(sheet->field(), "  Vega ");
  sheet->createButton()->click();
  ASSERT_EQ(store->userStores().groups.groups().size(), 1);
  const WorkGroup team = store->userStores().groups.groups().first();
  EXPECT_EQ(team.name, "Vega");
  EXPECT_EQ(QSet<QString>(team.sessionIds.begin(), team.sessionIds.end()),
            (QSet<QString>{store->live().resolved().value(first->id()).sessionId, store->live().resolved().value(second->id()).sessionId}));
  const QByteArray index = testenv::readFile(testenv::home() + "/.ambrel/groups/index.json");
  EXPECT_TRUE(index.contains(store->live().resolved().value(first->id()).sessionId.toUtf8()));
  EXPECT_TRUE(store->focus().selected().isEmpty());
  EXPECT_TRUE(bar->isHidden());
  EXPECT_TRUE(view.showGroups());
  EXPECT_TRUE(QSettings().value(CockpitView::kGroupSidebarOpenKey).toBool());
  EXPECT_TRUE(toasts.waitFor("Team Vega created")) << toasts.messages().join(" | ").toStdString();
  EXPECT_TRUE(eventually([&] { return !bar->groupSheet(); }));
}
