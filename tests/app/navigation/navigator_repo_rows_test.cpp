// The repositories pane's rows over a real repository and the real stores, offscreen: what the
// project header and the worktree rows show, the agent button starting a card whose row appears
// under its worktree, renaming by a double click (Return stores, Escape keeps), a single click on
// the name waiting for the double-click interval, and a rename field and the path index surviving
// ticks and store changes.
#include <gtest/gtest.h>

#include <QSignalSpy>

#include <QApplication>
#include <QLabel>
#include <QSettings>
#include <QTest>

#include "card/cockpit_session.h"
#include "card/view/cache_bar_view.h"
#include "cockpit/card_births.h"
#include "cockpit/card_lifecycle.h"
#include "cockpit/card_drawers.h"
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
#include "navigation/view/navigator_badge.h"
#include "navigation/view/navigator_pane.h"
#include "navigation/view/navigator_row_view.h"
#include "navigation/view/workbench/navigator_repo_rows.h"
#include "navigation/view/workbench/navigator_status_dot.h"
#include "navigation/view/workbench/project_row_content.h"
#include "navigation/view/workbench/session_row_content.h"
#include "navigation/view/workbench/workbench_shell_view.h"
#include "navigation/view/workbench/workspace_navigator_view.h"
#include "navigation/view/workbench/worktree_name_label.h"
#include "navigation/view/workbench/worktree_row_content.h"
#include "navigation_test_support.h"
#include "support/test_env.h"
#include "vault/user_stores.h"
#include "worktrees/workspace_store.h"
#include "worktrees/worktree_store.h"

namespace {

class NavigatorRepoRowsTest : public navtest::NavigatorTest {
 protected:
  void SetUp() override {
    NavigatorTest::SetUp();
    QSettings().clear();
    WorkspaceStore& store = cockpit.userStores().workspaces;
    store.switchToWorkspace(store.createWorkspace(QStringLiteral("rows")).id);
    cockpit.poll().acquirePoll(CockpitPoll::PollHolder::mobileClients);
    cockpit.poll().releasePoll(CockpitPoll::PollHolder::mobileClients);
  }
  void TearDown() override {
    shell.reset();
    cockpit.terminateAll();
    NavigatorTest::TearDown();
  }
  // "demo": main with two changed files, wt-a merged into main and clean, wt-b a commit ahead.
  void makeDemo() {
    demo = git.makeRepo(QStringLiteral("demo"));
    git.git(demo, {QStringLiteral("worktree"), QStringLiteral("add"), QStringLiteral("-q"), QStringLiteral("-b"),
                   QStringLiteral("wt-a"), git.path(QStringLiteral("wt-a"))});
    git.git(demo, {QStringLiteral("worktree"), QStringLiteral("add"), QStringLiteral("-q"), QStringLiteral("-b"),
                   QStringLiteral("wt-b"), git.path(QStringLiteral("wt-b"))});
    git.commit(git.path(QStringLiteral("wt-b")), QStringLiteral("b.txt"), QStringLiteral("ahead"));
    GitFixture::write(demo + QStringLiteral("/one.txt"), "1");
    GitFixture::write(demo + QStringLiteral("/two.txt"), "2");
    cockpit.userStores().workspaces.addProject(demo);
  }
  WorkspaceNavigatorView* makeNavigator() {
    const NavigatorCockpitParts parts{.registry = &cockpit.registry(),
                                      .live = &cockpit.live(),
                                      .poll = &cockpit.poll(),
                                      .restore = &cockpit.restore(),
                                      .layout = &cockpit.layout(),
                                      .births = &cockpit.births(),
                                      .drawers = &cockpit.drawers(),
                                      .names = &cockpit.names(),
                                      .titles = &cockpit.cardTitles(),
                                      .context = &cockpit.context(),
                                      .stores = &cockpit.userStores(),
                                      .lifecycle = &cockpit.lifecycle()};
    shell = std::make_unique<WorkbenchShellView>(parts, nullptr, new QWidget, nullptr);
    shell->resize(1200, 1400);
    shell->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(shell.get()));
    shell->activateWindow();
    return shell->navigator();
  }
  // Waits until every worktree of the pane is measured.
  bool settled(int rows) {
    return QTest::qWaitFor(
        [&] {
          const QList<NavigatorRow>& list = shell->navigator()->rows().repos;
          if (list.size() < rows || shell->worktrees()->loading()) return false;
          for (const NavigatorRow& row : list)
            if (row.integration && row.integration->kind == WorktreeIntegrationState::Kind::measuring) return false;
          return true;
        },
        int(kGitWorkWait.count()));
  }
  const NavigatorRow* rowTitled(NavigatorRowKind kind, const QString& title) const {
    for (const NavigatorRow& row : shell->navigator()->rows().repos)
      if (row.kind == kind && row.title == title) return &row;
    return nullptr;
  }
  NavigatorRowView* view(const NavigatorRow& row) const {
    return static_cast<NavigatorRowView*>(shell->navigator()->reposPane()->rowWidget(row.id));
  }
  const NavigatorRow* worktreeAt(const QString& path) const {
    for (const NavigatorRow& row : shell->navigator()->rows().repos)
      if (row.kind == NavigatorRowKind::worktree && row.worktreePath == path) return &row;
    return nullptr;
  }
  // The content of the worktree row of `name` (a folder of the fixture).
  WorktreeRowContent* worktreeContent(const QString& name) const {
    const NavigatorRow* row = worktreeAt(git.path(name));
    return row ? static_cast<WorktreeRowContent*>(view(*row)->content()) : nullptr;
  }
  static QString badgeText(WorktreeRowContent* content) {
    return content->badge() ? content->badge()->text() : QString();
  }
  AppWorkspace active() const { return *cockpit.userStores().workspaces.active(); }
  static bool waitFor(const std::function<bool()>& done) { return QTest::qWaitFor(done, int(kGitWorkWait.count())); }

  CockpitStore cockpit;
  GitFixture git;
  QString demo;
  std::unique_ptr<WorkbenchShellView> shell;
};

TEST_F(NavigatorRepoRowsTest, HeaderAndWorktreeRowsOfARealRepository) {
  makeDemo();
  makeNavigator();
  ASSERT_TRUE(settled(4));
  const NavigatorRow* header = rowTitled(NavigatorRowKind::projectHeader, QStringLiteral("demo"));
  ASSERT_NE(header, nullptr);
  auto* headerView = view(*header);
  EXPECT_EQ(headerView->height(), 34);
  ASSERT_GE(header->childCount, 1);
  EXPECT_EQ(headerView->chrome().meta, QString::number(header->childCount));
  auto* project = static_cast<ProjectRowContent*>(headerView->content());
  EXPECT_EQ(project->iconSymbol(), QStringLiteral("folder.fill"));
  ASSERT_TRUE(header->integrationSummary.has_value()) << "wt-a is merged";
  EXPECT_EQ(project->secondLabel()->text(), *header->integrationSummary) << "the summary instead of the path";

  WorktreeRowContent* main = worktreeContent(QStringLiteral("demo"));
  ASSERT_NE(main, nullptr);
  EXPECT_EQ(badgeText(main), QStringLiteral("main"));
  EXPECT_EQ(main->dot()->color(), Theme::Colors::cancel);
  EXPECT_FALSE(main->subtitleLabel()->isVisible()) << "an unaliased primary hides its branch";
  WorktreeRowContent* wtA = worktreeContent(QStringLiteral("wt-a"));
  ASSERT_NE(wtA, nullptr);
  EXPECT_EQ(badgeText(wtA), QStringLiteral("merged"));
  EXPECT_TRUE(view(*worktreeAt(git.path(QStringLiteral("wt-a"))))->chrome().isMuted);
  WorktreeRowContent* wtB = worktreeContent(QStringLiteral("wt-b"));
  ASSERT_NE(wtB, nullptr);
  EXPECT_EQ(badgeText(wtB), QStringLiteral("not merged"));
  const NavigatorRowChrome& chrome = view(*worktreeAt(git.path(QStringLiteral("wt-b"))))->chrome();
  ASSERT_EQ(chrome.actions.size(), 2u) << "the agent button, then the supervised launch";
  EXPECT_TRUE(chrome.actions[0].id.startsWith(QStringLiteral("agent:")));
  EXPECT_TRUE(chrome.actions[1].id.startsWith(QStringLiteral("ambrel:")));
  chrome.actions[1].run();
  ASSERT_TRUE(cockpit.births().pendingPreflight()) << "the supervised launch waits for its preflight sheet";
  EXPECT_EQ(cockpit.births().pendingPreflight()->cwd, git.path(QStringLiteral("wt-b")));
  cockpit.births().setPendingPreflight(std::nullopt);
  EXPECT_TRUE(chrome.showsMenu) << "the row opens its menu from its button and a right click";
  ASSERT_TRUE(chrome.drag.has_value()) << "worktree rows are dragged by their grip";
  const NavigatorRow* rowB = worktreeAt(git.path(QStringLiteral("wt-b")));
  EXPECT_EQ(chrome.drag->payload, NavigatorDragPayload::worktree(*rowB->projectId, *rowB->worktreePath));
  EXPECT_TRUE(headerView->chrome().drag.has_value()) << "so are project headers";
}

// A worktree whose branch is named to pose as another is drawn as it is stored.
TEST_F(NavigatorRepoRowsTest, AWorktreesNamesAreDrawnAsTheyAreStored) {
  demo = git.makeRepo(QStringLiteral("demo"));
  const QString folder = QStringLiteral("wt\u202Etxt.exe");
  git.git(demo, {QStringLiteral("worktree"), QStringLiteral("add"), QStringLiteral("-q"), QStringLiteral("-b"),
                 QStringLiteral("topic\u2066x\u2069\u202E"), git.path(folder)});
  cockpit.userStores().workspaces.addProject(demo);
  makeNavigator();
  ASSERT_TRUE(settled(3));
  WorktreeRowContent* posing = worktreeContent(folder);
  ASSERT_NE(posing, nullptr);
  EXPECT_EQ(posing->nameLabel()->text(), QStringLiteral("topicx"));
}

TEST_F(NavigatorRepoRowsTest, TheAgentButtonStartsACardWhoseRowAppearsUnderItsWorktree) {
  ASSERT_TRUE(testenv::installFakeAgent());
  makeDemo();
  WorkspaceNavigatorView* nav = makeNavigator();
  ASSERT_TRUE(settled(4));
  const QString wtB = git.path(QStringLiteral("wt-b"));
  view(*worktreeAt(wtB))->chrome().actions[0].run();
  ASSERT_EQ(cockpit.registry().sessions().size(), 1);
  CockpitSession* card = cockpit.registry().sessions().first();
  EXPECT_EQ(card->cwd(), wtB);
  EXPECT_EQ(cockpit.layout().focused(), card->id());
  EXPECT_EQ(active().selectedWorktreePath, wtB);
  ASSERT_TRUE(waitFor([&] { return rowTitled(NavigatorRowKind::sessionChild, QStringLiteral("wt-b")) != nullptr; }));
  const NavigatorRow* session = rowTitled(NavigatorRowKind::sessionChild, QStringLiteral("wt-b"));
  QTest::qWait(0);
  NavigatorRowView* row = view(*session);
  ASSERT_NE(row, nullptr);
  EXPECT_TRUE(row->height() == 34 || row->height() == 40) << row->height();
  EXPECT_EQ(row->chrome().meta, QStringLiteral("now"));
  auto* content = static_cast<SessionRowContent*>(row->content());
  EXPECT_EQ(content->look().name, QStringLiteral("wt-b"));
  EXPECT_NE(content->cacheBar(), nullptr);
  EXPECT_EQ(content->lineOpacity(), 1);
  EXPECT_EQ(nav->reposPane()->rowGeometry(session->id).height(), row->height());
}

TEST_F(NavigatorRepoRowsTest, DoubleClickRenamesReturnStoresAndEscapeKeeps) {
  makeDemo();
  WorkspaceNavigatorView* nav = makeNavigator();
  ASSERT_TRUE(settled(4));
  const NavigatorRow* wtA = worktreeAt(git.path(QStringLiteral("wt-a")));
  const QString id = wtA->id;
  const QString projectId = *wtA->projectId;
  WorktreeRowContent* content = worktreeContent(QStringLiteral("wt-a"));
  QTest::mouseDClick(content->nameLabel(), Qt::LeftButton);
  ASSERT_TRUE(waitFor([&] { return content->renameField() != nullptr; }));
  EXPECT_FALSE(content->nameLabel()->tapPending()) << "the double click cancels the pending select";
  EXPECT_EQ(content->renameField()->text(), QStringLiteral("wt-a"));
  QTest::keyClicks(content->renameField(), QStringLiteral("  trunk "));
  QTest::keyClick(content->renameField(), Qt::Key_Return);
  const QString key = projectId + QStringLiteral("|") + git.path(QStringLiteral("wt-a"));
  ASSERT_TRUE(waitFor([&] { return content->renameField() == nullptr; }));
  EXPECT_EQ(active().worktreeAliases.value_or(QMap<QString, QString>()).value(key), QStringLiteral("trunk"));
  const QByteArray file = testenv::readFile(WorkspaceStore::file());
  EXPECT_TRUE(file.contains(key.toUtf8())) << file.toStdString();
  ASSERT_TRUE(waitFor([&] { return content->nameLabel()->text() == QStringLiteral("trunk"); }));
  EXPECT_TRUE(content->subtitleLabel()->isVisibleTo(content)) << "its branch shows beside the alias";
  EXPECT_EQ(content->subtitleLabel()->text(), QStringLiteral("wt-a"));

  nav->repoRows().beginRename(id);
  ASSERT_TRUE(waitFor([&] { return content->renameField() != nullptr; }));
  EXPECT_EQ(content->renameField()->text(), QStringLiteral("trunk"));
  QTest::keyClicks(content->renameField(), QStringLiteral("other"));
  QTest::keyClick(content->renameField(), Qt::Key_Escape);
  ASSERT_TRUE(waitFor([&] { return content->renameField() == nullptr; }));
  EXPECT_EQ(active().worktreeAliases.value_or(QMap<QString, QString>()).value(key), QStringLiteral("trunk"));
  EXPECT_EQ(content->nameLabel()->text(), QStringLiteral("trunk"));
}

TEST_F(NavigatorRepoRowsTest, ASingleClickOnTheNameSelectsOnlyAfterTheDoubleClickInterval) {
  makeDemo();
  makeNavigator();
  ASSERT_TRUE(settled(4));
  WorktreeRowContent* content = worktreeContent(QStringLiteral("wt-a"));
  QElapsedTimer clock;
  clock.start();
  QTest::mouseClick(content->nameLabel(), Qt::LeftButton);
  EXPECT_TRUE(content->nameLabel()->tapPending());
  if (clock.elapsed() < QApplication::doubleClickInterval()) {
    EXPECT_FALSE(active().selectedWorktreePath.has_value()) << "not selected within the interval";
  }
  ASSERT_TRUE(waitFor([&] { return active().selectedWorktreePath == git.path(QStringLiteral("wt-a")); }));
  EXPECT_GE(clock.elapsed(), QApplication::doubleClickInterval());
}

TEST_F(NavigatorRepoRowsTest, ARenameFieldAndThePathIndexSurviveTicksAndStoreChanges) {
  const QString repo = git.makeRepo(QStringLiteral("many"));
  for (int i = 0; i < 48; ++i)
    git.git(repo, {QStringLiteral("worktree"), QStringLiteral("add"), QStringLiteral("-q"), QStringLiteral("-b"),
                   QStringLiteral("b%1").arg(i), git.path(QStringLiteral("wt-%1").arg(i))});
  cockpit.userStores().workspaces.addProject(repo);
  WorkspaceNavigatorView* nav = makeNavigator();
  ASSERT_TRUE(settled(50));
  ASSERT_TRUE(QTest::qWaitForWindowActive(shell.get()));
  const NavigatorRow* target = worktreeAt(git.path(QStringLiteral("wt-3")));
  ASSERT_NE(target, nullptr);
  WorktreeRowContent* content = worktreeContent(QStringLiteral("wt-3"));
  nav->repoRows().beginRename(target->id);
  ASSERT_TRUE(waitFor([&] { return content->renameField() != nullptr && content->renameField()->hasFocus(); }));
  QTest::keyClicks(content->renameField(), QStringLiteral("typed"));
  QPointer<QLineEdit> field = content->renameField();
  const int made = nav->rowsMade();
  // On a busy machine the store may still bring late answers for its 48 worktrees, each a change
  // of its own that rebuilds the index: the ticks and the unrelated changes are measured over a
  // stretch in which the store reported nothing.
  bool measured = false;
  for (int attempt = 0; attempt < 20 && !measured; ++attempt) {
    QSignalSpy storeChanges(shell->worktrees(), &WorktreeStore::reposChanged);
    const int resolves = nav->repoRows().paths().resolves();
    const int rebuilds = nav->repoRows().paths().rebuilds();
    for (int i = 0; i < 10; ++i) {
      Q_EMIT cockpit.poll().navigatorClockTickChanged();
      QCoreApplication::processEvents();
    }
    const int resolvedByTicks = nav->repoRows().paths().resolves() - resolves;
    for (int i = 0; i < 10; ++i) {
      cockpit.userStores().workspaces.toggleMergedSectionExpanded(QStringLiteral("unrelated"));
      QCoreApplication::processEvents();
    }
    if (!storeChanges.isEmpty()) continue;
    measured = true;
    EXPECT_EQ(resolvedByTicks, 0) << "a tick resolves no path";
    EXPECT_EQ(nav->repoRows().paths().rebuilds(), rebuilds) << "unrelated changes rebuild nothing";
  }
  EXPECT_TRUE(measured) << "the store never went quiet";
  ASSERT_FALSE(field.isNull()) << "the field is kept";
  EXPECT_EQ(field->text(), QStringLiteral("typed"));
  EXPECT_TRUE(field->hasFocus());
  EXPECT_EQ(nav->rowsMade(), made);
  const int rebuilds = nav->repoRows().paths().rebuilds();
  Q_EMIT shell->worktrees()->reposChanged();
  EXPECT_EQ(nav->repoRows().paths().rebuilds(), rebuilds + 1) << "a store change rebuilds the index once";
}

}  // namespace

// Names come first in worktree rows: at the cockpit's usual widths each name reads whole, the
// primary's beside its whole badge (the changed-count meta lies over the hidden action rail), and
// a badge is never shown narrower than it asks to be.
TEST_F(NavigatorRepoRowsTest, WorktreeNamesAndBadgesReadWholeAtEveryWindowWidth) {
  makeDemo();
  GitFixture::write(git.path(QStringLiteral("wt-a")) + QStringLiteral("/edited.txt"), "x");
  makeNavigator();
  ASSERT_TRUE(settled(4));
  ASSERT_TRUE(waitFor([&] { return badgeText(worktreeContent(QStringLiteral("wt-a"))) == QStringLiteral("1 changed"); }));
  for (const int width : {1024, 1280, 1600}) {
    SCOPED_TRACE(width);
    shell->resize(width, 900);
    QApplication::sendPostedEvents();
    QApplication::processEvents();
    for (const QString& name : {QStringLiteral("demo"), QStringLiteral("wt-a"), QStringLiteral("wt-b")}) {
      SCOPED_TRACE(name.toStdString());
      WorktreeRowContent* content = worktreeContent(name);
      ASSERT_NE(content, nullptr);
      WorktreeNameLabel* label = content->nameLabel();
      EXPECT_EQ(label->shownText(), label->text());
      EXPECT_GE(label->width(), label->wholeWidth());
      NavigatorBadge* badge = content->badge();
      ASSERT_NE(badge, nullptr);
      if (name == QStringLiteral("demo")) {
        EXPECT_TRUE(badge->isVisibleTo(content));
        EXPECT_EQ(badge->shownText(), QStringLiteral("main")) << "the whole badge fits beside the whole name";
      }
      if (badge->isVisibleTo(content)) {
        EXPECT_GE(badge->width(), badge->sizeHint().width()) << "never narrower than its text";
        EXPECT_LE(badge->geometry().right(), content->width() - 1);
      }
      const NavigatorRowView* row = static_cast<NavigatorRowView*>(content->parentWidget());
      if (row->chrome().meta) {
        EXPECT_LT(content->geometry().right(), row->metaRect().left());
      }
    }
  }
}

// In a narrow navigator the badge shortens to its symbol and count, then gives way, before the
// name is elided; nothing is cut.
TEST_F(NavigatorRepoRowsTest, ABadgeShortensThenGivesWayBeforeTheNameIsElided) {
  NavigatorRow row;
  row.id = QStringLiteral("wt:/tmp/feature-login-page");
  row.kind = NavigatorRowKind::worktree;
  row.title = QStringLiteral("feature-login-page");
  row.projectId = QStringLiteral("p");
  row.worktreePath = QStringLiteral("/tmp/feature-login-page");
  row.dirtyCount = 1;
  const WorktreeRowLook look = WorktreeRowLook::make(row, std::nullopt, false, false, false);
  QWidget* parent = host(600, 40);
  auto* content = new WorktreeRowContent(look, {}, QString(), false, parent);
  content->show();
  WorktreeNameLabel* label = content->nameLabel();
  NavigatorBadge* badge = content->badge();
  ASSERT_NE(badge, nullptr);
  const auto at = [&](int width) {
    content->resize(width, 24);
    QApplication::sendPostedEvents();
    QApplication::processEvents();
  };
  at(400);
  EXPECT_EQ(label->shownText(), QStringLiteral("feature-login-page"));
  EXPECT_EQ(badge->shownText(), QStringLiteral("1 changed"));
  // The name's end and the two gaps of the row before the badge.
  const int nameEnd = label->x() + label->wholeWidth() + 8;
  at(nameEnd + badge->wholeWidth() - 1);
  EXPECT_TRUE(badge->isVisibleTo(content));
  EXPECT_EQ(badge->shownText(), QStringLiteral("1")) << "the pencil and the count";
  EXPECT_EQ(label->shownText(), QStringLiteral("feature-login-page"));
  EXPECT_GE(badge->width(), badge->sizeHint().width());
  at(nameEnd + badge->shortWidth() - 1);
  EXPECT_FALSE(badge->isVisibleTo(content));
  EXPECT_EQ(label->shownText(), QStringLiteral("feature-login-page"));
  at(label->x() + label->wholeWidth() / 2);
  EXPECT_FALSE(badge->isVisibleTo(content));
  EXPECT_TRUE(label->shownText().endsWith(QChar(0x2026))) << label->shownText().toStdString();
  EXPECT_GE(label->width(), QFontMetrics(label->font()).horizontalAdvance(label->shownText()));
  EXPECT_LE(label->geometry().right(), content->width() - 1);
}

// A supervised session row in a narrow navigator shows its name before its badge: the badge
// gives way where the whole name leaves it no room, and the name is elided only after that.
TEST_F(NavigatorRepoRowsTest, ASupervisedRowShowsItsNameBeforeItsBadge) {
  SessionRowLook look;
  look.row.id = QStringLiteral("session:1");
  look.row.kind = NavigatorRowKind::sessionChild;
  look.name = QStringLiteral("checkout-refactor");
  look.tag = AmbrelSessionTag::supervised;
  QWidget* parent = host(600, 40);
  auto* content = new SessionRowContent(look, std::nullopt, parent);
  content->show();
  content->resize(400, 16);
  ASSERT_TRUE(content->shownBadge().has_value());
  EXPECT_EQ(content->shownName(), look.name);
  for (const int width : {150, 120, 100}) {
    SCOPED_TRACE(width);
    content->resize(width, 16);
    EXPECT_FALSE(content->shownName().startsWith(QChar(0x2026))) << content->shownName().toStdString();
    EXPECT_TRUE(content->shownName().startsWith(QStringLiteral("checkout"))) << content->shownName().toStdString();
    if (content->shownBadge()) {
      EXPECT_EQ(content->shownName(), look.name) << "a badge shows only beside the whole name";
    }
  }
  content->resize(100, 16);
  EXPECT_FALSE(content->shownBadge().has_value());
}
