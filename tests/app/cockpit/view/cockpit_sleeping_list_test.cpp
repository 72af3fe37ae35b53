// The cockpit's list of sleeping cards over a real repository, the real worktree and workspace
// stores and cards restored asleep from the cockpit file: the navigator's projects and worktrees
// that hold them, a click that wakes one, and the sleepers no row holds.
#include <gtest/gtest.h>

#include "qt_printers.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include "card/cockpit_session.h"
#include "cockpit/view/cockpit_sleeping_list.h"
#include "cockpit/view/cockpit_view.h"
#include "cockpit_fixture.h"
#include "git_fixture.h"
#include "support/test_env.h"
#include "worktrees/workspace_store.h"
#include "worktrees/worktree_store.h"

namespace {

class CockpitSleepingListTest : public CockpitFixture {
 protected:
  static QStringList shown(const CockpitSleepingList& list) {
    QStringList lines;
    for (int i = 0; i < list.count(); ++i)
      lines << QString::number(list.item(i)->data(CockpitSleepingList::kDepthRole).toInt()) + u' ' + list.item(i)->text();
    return lines;
  }
  static void clickLine(CockpitSleepingList& list, const QString& text) {
    for (int i = 0; i < list.count(); ++i)
      if (list.item(i)->text() == text) {
        QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, list.visualItemRect(list.item(i)).center());
        return;
      }
    ADD_FAILURE() << "no line " << text.toStdString();
  }
  GitFixture git;
};

}  // namespace

TEST_F(CockpitSleepingListTest, ProjectsAndWorktreesHoldTheirSleepersAndAClickWakesOne) {
  const QString demo = git.makeRepo(QStringLiteral("demo"));
  const QString nine = git.path(QStringLiteral("demo-worktrees/wt-9"));
  git.git(demo, {"worktree", "add", "-q", "-b", "wt-9", nine});
  git.commit(nine, QStringLiteral("nine"), QStringLiteral("nine"));
  const QString away = folder(QStringLiteral("away"));
  const QJsonArray slots{QJsonObject{{"cwd", demo}, {"name", "first"}}, QJsonObject{{"cwd", nine}, {"name", "second"}},
                         QJsonObject{{"cwd", away}, {"name", "stray"}}};
  ASSERT_TRUE(testenv::writeFile(testenv::home() + QStringLiteral("/.ambrel/cockpit.json"),
                                 QJsonDocument(QJsonObject{{"slots", slots}}).toJson()));
  auto store = makeStore();
  ASSERT_EQ(store->sessions().size(), 3);
  WorkspaceStore& workspaces = WorkspaceStore::shared();
  AppWorkspace only = workspaces.active().value_or(AppWorkspace{});
  only.projects.clear();
  workspaces.setWorkspaces({only});
  ASSERT_TRUE(workspaces.addProject(demo));

  CockpitView view(store.get());
  CockpitSleepingList* list = view.sleepingList();
  EXPECT_EQ(list->worktreeStore(), nullptr) << "no worktree store before the page is shown";
  EXPECT_EQ(shown(*list), (QStringList{"0 demo", "1 demo", "2 first", "0 second", "0 stray"}))
      << "before the listing the project is its single folder";
  view.resize(900, 600);
  view.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
  WorktreeStore* worktrees = list->worktreeStore();
  ASSERT_NE(worktrees, nullptr);
  const QStringList all{"0 demo", "1 main", "2 first", "1 wt-9", "2 second", "0 stray"};
  ASSERT_TRUE(testenv::waitUntil([&] { return shown(*list) == all; }, kGitWorkWait)) << shown(*list).join('|').toStdString();
  view.hide();
  view.show();
  EXPECT_EQ(list->worktreeStore(), worktrees) << "the page keeps its store";

  CockpitSession* second = store->sessions().at(1);
  ASSERT_EQ(second->requestedName(), QStringLiteral("second"));
  clickLine(*list, QStringLiteral("wt-9"));
  clickLine(*list, QStringLiteral("demo"));
  EXPECT_TRUE(second->isDeferred()) << "project and worktree lines wake nothing";
  for (const CockpitSession* card : store->sessions()) EXPECT_TRUE(card->isDeferred());
  clickLine(*list, QStringLiteral("second"));
  EXPECT_FALSE(second->isDeferred());
  ASSERT_TRUE(testenv::waitUntil([&] { return shown(*list) == QStringList{"0 demo", "1 main", "2 first", "0 stray"}; }))
      << shown(*list).join('|').toStdString();
  EXPECT_EQ(list->lines().at(2).card, store->sessions().at(0)->id());
}
