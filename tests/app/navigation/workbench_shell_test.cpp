// The workbench shell and its navigator over the real stores and real repositories: stored sizes
// and bad stored values, the width clamp, the right panel's open state, pins, when the shell
// refreshes and reconciles, the panes' layout, collapse all, adding a project, and row widgets
// kept across clock ticks, store changes and tab visits.
#include <gtest/gtest.h>

#include <QDir>
#include <QScreen>
#include <QSettings>
#include <QTest>
#include <limits>

#include "card/cockpit_session.h"
#include "cockpit/cache/context_profiles.h"
#include "cockpit/card_titles.h"
#include "cockpit/card_names.h"
#include "cockpit/card_drawers.h"
#include "cockpit/card_births.h"
#include "cockpit/cockpit_store.h"
#include "cockpit/card_registry.h"
#include "cockpit/cockpit_layout_state.h"
#include "cockpit/cockpit_restore.h"
#include "git_fixture.h"
#include "navigation/view/footer/navigator_usage_footer.h"
#include "kit/widgets/navigator/navigator_folder_chooser.h"
#include "kit/widgets/resize_handle.h"
#include "navigation/view/navigator_pane.h"
#include "navigation/view/navigator_row_view.h"
#include "navigation/view/navigator_toolbar_button.h"
#include "navigation/view/workbench/right_panel_shell.h"
#include "navigation/view/workbench/workbench_shell_view.h"
#include "navigation/view/workbench/workspace_navigator_view.h"
#include "navigation_test_support.h"
#include "worktrees/workspace_store.h"
#include "worktrees/worktree_store.h"
#include "cockpit/cockpit_poll.h"
#include "cockpit/live_matching.h"

namespace {

using ShellKeys = WorkbenchShellView::Keys;
using PaneKeys = WorkspaceNavigatorView::PaneKeys;

// Answers the folder dialog from the test.
class QueuedFolderChooser : public NavigatorFolderChooser {
 public:
  explicit QueuedFolderChooser(std::optional<QString> answer) : answer_(std::move(answer)) {}
  void choose(QWidget*, const QString&, Answer answer) override { answer(answer_); }

 private:
  std::optional<QString> answer_;
};

class WorkbenchShellTest : public navtest::NavigatorTest {
 protected:
  void SetUp() override {
    NavigatorTest::SetUp();
    QSettings settings;
    for (const QString& key : {ShellKeys::navigatorWidth, ShellKeys::rightPanelOpen, ShellKeys::rightPanelWidth,
                               PaneKeys::favoritesOpen, PaneKeys::reposOpen, PaneKeys::teamsOpen,
                               PaneKeys::favoritesHeight, PaneKeys::teamsHeight})
      settings.remove(key);
    WorkspaceStore& store = cockpit.userStores().workspaces;
    store.switchToWorkspace(store.createWorkspace(QStringLiteral("test")).id);
  }
  void TearDown() override {
    shell.reset();
    NavigatorTest::TearDown();
  }
  WorkbenchShellView* makeShell(bool shown = true, QWidget* centre = new QWidget) {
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
                                      .stores = &cockpit.userStores()};
    shell = std::make_unique<WorkbenchShellView>(parts, nullptr, centre, nullptr);
    shell->resize(1200, 700);
    if (shown) {
      shell->show();
      EXPECT_TRUE(QTest::qWaitForWindowExposed(shell.get()));
    }
    return shell.get();
  }
  AppWorkspace active() const { return *cockpit.userStores().workspaces.active(); }
  // A repository `name` with a worktree `name-wt` on a branch "feature", added as a project.
  struct RepoWithWorktree {
    QString repo;
    QString tree;
  };
  RepoWithWorktree addProjectWithWorktree(const QString& name) {
    const RepoWithWorktree made{git.makeRepo(name), git.path(name + QStringLiteral("-wt"))};
    git.git(made.repo, {QStringLiteral("worktree"), QStringLiteral("add"), QStringLiteral("-q"), QStringLiteral("-b"),
                        QStringLiteral("feature"), made.tree});
    cockpit.userStores().workspaces.addProject(made.repo);
    return made;
  }
  // Waits for a condition through the event loop, with a deadline for git work.
  static bool waitFor(const std::function<bool()>& done) { return QTest::qWaitFor(done, int(kGitWorkWait.count())); }
  bool listed(const QString& path) const {
    for (const RepoGroup& group : shell->worktrees()->repos())
      for (const RepoGroup::Row& row : group.worktrees)
        if (row.tree.path == path) return true;
    return false;
  }

  CockpitStore cockpit;
  GitFixture git;
  std::unique_ptr<WorkbenchShellView> shell;
};

TEST_F(WorkbenchShellTest, StoredSizesReadTheirDefaultsWhenAbsentOrBad) {
  struct Case {
    const char* name;
    QVariant stored;  // invalid: absent
  };
  const Case cases[] = {{"absent", {}},
                        {"NaN", std::numeric_limits<double>::quiet_NaN()},
                        {"negative", -5.0},
                        {"not a number", QStringLiteral("abc")}};
  for (const Case& c : cases) {
    QSettings settings;
    for (const QString& key : {ShellKeys::navigatorWidth, ShellKeys::rightPanelWidth, ShellKeys::rightPanelOpen,
                               PaneKeys::favoritesHeight, PaneKeys::teamsHeight})
      c.stored.isValid() ? settings.setValue(key, c.stored) : settings.remove(key);
    settings.sync();
    EXPECT_EQ(WorkbenchShellView::storedWidth(ShellKeys::navigatorWidth, 260), 260) << c.name;
    EXPECT_EQ(WorkbenchShellView::storedWidth(ShellKeys::rightPanelWidth, 300), 300) << c.name;
    const double teams = WorkspaceNavigatorView::storedHeight(PaneKeys::teamsHeight, 172);
    EXPECT_TRUE(teams == 172 || (c.stored.typeId() == QMetaType::Double && teams == -5)) << c.name;
  }
  QSettings().setValue(ShellKeys::rightPanelOpen, QStringLiteral("abc"));
  makeShell();
  EXPECT_TRUE(shell->rightPanelOpen()) << "\"abc\" as a Boolean reads as open";
  EXPECT_EQ(shell->navigator()->width(), 260);
  EXPECT_EQ(shell->rightPanel()->width(), 300);
}

TEST_F(WorkbenchShellTest, FirstLaunchLayoutOfTheNavigator) {
  makeShell();
  WorkspaceNavigatorView* nav = shell->navigator();
  QTest::qWait(0);
  EXPECT_EQ(nav->width(), 260);
  EXPECT_TRUE(nav->reposPane()->isOpen());
  EXPECT_TRUE(nav->teamsPane()->isOpen());
  EXPECT_EQ(nav->teamsPane()->height(), 172);
  EXPECT_FALSE(nav->favoritesPane()->isVisible()) << "no favourites: no pane";
  EXPECT_FALSE(nav->favoritesHandle()->isVisible());
  const NavigatorFilters filters = nav->filters();
  EXPECT_TRUE(filters.showDeferred && filters.showShells && filters.showExited && filters.showArchivedWorktrees);
  EXPECT_TRUE(nav->toolbarButton(QStringLiteral("person.2.badge.plus"))->isEnabled()) << "opens the new-team sheet";
  EXPECT_TRUE(nav->toolbarButton(QStringLiteral("plus.rectangle.on.rectangle"))->isEnabled()) << "new session on the selection";
  EXPECT_TRUE(nav->toolbarButton(QStringLiteral("folder.badge.plus"))->isEnabled());
}

TEST_F(WorkbenchShellTest, ClosedPanesKeepTheirHeadersWithTeamsAtTheBottom) {
  QSettings settings;
  settings.setValue(PaneKeys::reposOpen, false);
  settings.setValue(PaneKeys::teamsOpen, false);
  makeShell();
  WorkspaceNavigatorView* nav = shell->navigator();
  QTest::qWait(0);
  EXPECT_EQ(nav->reposPane()->height(), 28);
  EXPECT_EQ(nav->teamsPane()->height(), 28);
  EXPECT_EQ(nav->teamsPane()->geometry().bottom() + 1, nav->usageFooter()->y()) << "pushed down to the usage footer";
  EXPECT_EQ(nav->usageFooter()->geometry().bottom() + 1, nav->height()) << "the footer at the very bottom";
  EXPECT_GT(nav->teamsPane()->y(), nav->reposPane()->geometry().bottom() + 28) << "space between the headers";
}

TEST_F(WorkbenchShellTest, TheNavigatorWidthIsClampedOnShowOnlyFromAbove) {
  const double limit = WorkspaceNavigatorView::maxWidth();
  const QScreen* screen = QGuiApplication::primaryScreen();
  EXPECT_EQ(limit, std::max(0.4 * screen->availableGeometry().width(), 220.0));
  QSettings().setValue(ShellKeys::navigatorWidth, limit + 500);
  makeShell();
  EXPECT_EQ(shell->navigatorWidth(), limit);
  shell.reset();
  QSettings().setValue(ShellKeys::navigatorWidth, 150);
  makeShell();
  EXPECT_EQ(shell->navigatorWidth(), 150) << "a narrow width stays until the handle is dragged";
}

TEST_F(WorkbenchShellTest, TheRightPanelCollapsesToTheRailAndComesBackAtItsWidth) {
  QSettings().setValue(ShellKeys::rightPanelWidth, 340);
  makeShell();
  RightPanelShell* panel = shell->rightPanel();
  panel->collapseButton()->click();
  EXPECT_FALSE(QSettings().value(ShellKeys::rightPanelOpen).toBool());
  EXPECT_EQ(panel->width(), RightPanelShell::railWidth);
  EXPECT_TRUE(panel->expandButton()->isVisible());
  EXPECT_FALSE(panel->resizeHandle()->isVisible());
  shell.reset();
  makeShell();
  EXPECT_TRUE(shell->rightPanel()->collapsed()) << "after a relaunch";
  shell->rightPanel()->expandButton()->click();
  EXPECT_EQ(shell->rightPanel()->width(), 340);
}

TEST_F(WorkbenchShellTest, ANarrowWindowFoldsTheSideColumnsAwayWithoutStoringIt) {
  auto* centre = new QWidget;
  centre->setMinimumWidth(400);
  makeShell(true, centre);
  EXPECT_EQ(shell->minimumSizeHint().width(), 400) << "the window may be as narrow as the centre";
  struct Case {
    int width;
    int navigator, right;  // shown widths, 0: hidden
  };
  const Case cases[] = {{1200, 260, 300}, {900, 260, 238}, {800, 260, 0}, {640, 239, 0}, {520, 0, 0}, {1200, 260, 300}};
  for (const Case& c : cases) {
    shell->resize(c.width, 700);
    EXPECT_EQ(shell->navigator()->isVisible(), c.navigator > 0) << c.width;
    EXPECT_EQ(shell->rightPanel()->isVisible(), c.right > 0) << c.width;
    EXPECT_EQ(shell->columnFit(), (WorkbenchColumnFit{c.navigator, c.right})) << c.width;
    EXPECT_EQ(shell->navigator()->isVisible() ? shell->navigator()->width() : 0, c.navigator) << c.width;
    EXPECT_EQ(shell->rightPanel()->isVisible() ? shell->rightPanel()->width() : 0, c.right) << c.width;
    EXPECT_GE(shell->centre()->width(), 400) << c.width;
    EXPECT_EQ(shell->centre()->geometry().right(), c.width - 1 - (c.right > 0 ? c.right + 1 : 0)) << c.width;
  }
  EXPECT_EQ(shell->navigatorWidth(), 260) << "nothing stored";
  EXPECT_EQ(shell->rightPanelWidth(), 300);
  EXPECT_TRUE(shell->rightPanelOpen());

  // Squeezed, the right panel's edge moves from where it is shown, not from the stored width.
  shell->resize(900, 700);
  ResizeHandle* edge = shell->rightPanel()->resizeHandle();
  // Points in the shell's own frame: the handle moves with the edge.
  const QPoint grip = edge->mapTo(shell.get(), QPoint(5, 100));
  press(shell.get(), grip);
  dragTo(shell.get(), grip + QPoint(10, 0));
  release(shell.get(), grip + QPoint(10, 0));
  EXPECT_EQ(shell->rightPanelWidth(), 228);
  EXPECT_EQ(shell->rightPanel()->width(), 228);
}

// A drag's steps move the edge at once but reach the settings file only when the drag ends, or
// when the shell goes away in the middle of one (a write per step waits on the disk each time).
TEST_F(WorkbenchShellTest, ADragStoresItsWidthWhenItEndsOrTheShellGoes) {
  makeShell();
  struct Case {
    const char* name;
    ResizeHandle* (*edge)(WorkbenchShellView&);
    const QString* key;
    int dx;
    double wanted;
  };
  const Case cases[] = {
      {"navigator", [](WorkbenchShellView& s) { return s.navigator()->widthHandle(); }, &ShellKeys::navigatorWidth,
       40, 300},
      {"right panel", [](WorkbenchShellView& s) { return s.rightPanel()->resizeHandle(); },
       &ShellKeys::rightPanelWidth, 40, 260},
  };
  for (const Case& c : cases) {
    ResizeHandle* edge = c.edge(*shell);
    const QPoint grip = edge->mapTo(shell.get(), QPoint(5, 100));
    press(shell.get(), grip);
    dragTo(shell.get(), grip + QPoint(c.dx / 2, 0));
    dragTo(shell.get(), grip + QPoint(c.dx, 0));
    EXPECT_EQ(c.key == &ShellKeys::navigatorWidth ? shell->navigator()->width() : shell->rightPanel()->width(),
              c.wanted)
        << c.name << ": the edge follows every step";
    EXPECT_FALSE(QSettings().contains(*c.key)) << c.name << ": not written during the drag";
    release(shell.get(), grip + QPoint(c.dx, 0));
    EXPECT_EQ(QSettings().value(*c.key).toDouble(), c.wanted) << c.name << ": written when the drag ends";
  }

  const QPoint grip = shell->navigator()->widthHandle()->mapTo(shell.get(), QPoint(5, 100));
  press(shell.get(), grip);
  dragTo(shell.get(), grip + QPoint(20, 0));
  EXPECT_EQ(shell->navigatorWidth(), 320);
  shell.reset();
  EXPECT_EQ(QSettings().value(ShellKeys::navigatorWidth).toDouble(), 320) << "a drag cut short is not lost";
}

// During a drag the centre may keep its size between re-layouts, but it always starts at the
// navigator's edge, and once the drag ends it fills the space between the columns exactly.
// Between two fits of the centre (at most one per 120 ms while dragging) the centre keeps its
// place and the navigator is drawn over it; whenever a fit happens, and when the drag ends, the
// centre starts exactly at the navigator's edge. Either outcome holds at each step, however late
// the timer fires on a loaded machine.
TEST_F(WorkbenchShellTest, TheCentreIsKeptOrFittedAtEachDragStepAndFitsExactlyWhenItEnds) {
  makeShell();
  const auto centreStart = [this] { return shell->navigator()->width() + WorkbenchColumnFit::divider; };
  const QPoint grip = shell->navigator()->widthHandle()->mapTo(shell.get(), QPoint(5, 100));
  press(shell.get(), grip);
  QRect before = shell->centre()->geometry();
  for (const int dx : {6, 25, -30, 40, 12}) {
    dragTo(shell.get(), grip + QPoint(dx, 0));
    EXPECT_EQ(shell->navigator()->width(), 260 + dx) << dx;
    const QRect now = shell->centre()->geometry();
    EXPECT_TRUE(now == before || now.x() == centreStart()) << dx;
    // Where the navigator overlaps the centre, the navigator is what is there.
    const QPoint edge(shell->navigator()->width() - 2, 300);
    EXPECT_TRUE(shell->navigator()->isAncestorOf(shell->childAt(edge)) || shell->childAt(edge) == shell->navigator())
        << dx;
    before = now;
  }
  release(shell.get(), grip + QPoint(12, 0));
  EXPECT_EQ(shell->centre()->x(), centreStart());
  EXPECT_EQ(shell->centre()->geometry().right(), shell->rightPanel()->x() - WorkbenchColumnFit::divider - 1);
  EXPECT_EQ(shell->centre()->width(), 1200 - 272 - 300 - 2 * WorkbenchColumnFit::divider);
}

TEST_F(WorkbenchShellTest, PinsAreHeldOnceAndNeverDropped) {
  const QString repo = git.makeRepo(QStringLiteral("pinned"));
  WorkspaceStore& store = cockpit.userStores().workspaces;
  store.pinRepoRoot(repo);
  makeShell(false);
  shell->worktrees()->pin(repo);
  shell->show();
  EXPECT_EQ(shell->worktrees()->pinned(), QStringList{repo});
  store.unpinRepoRoot(repo);
  shell->hide();
  shell->show();
  EXPECT_EQ(shell->worktrees()->pinned(), QStringList{repo}) << "unpinned in the workspace, kept by the store";
}

TEST_F(WorkbenchShellTest, OnlyAChangedProjectCountForcesARefresh) {
  const QString one = git.makeRepo(QStringLiteral("one"));
  const QString two = git.makeRepo(QStringLiteral("two"));
  WorkspaceStore& store = cockpit.userStores().workspaces;
  store.addProject(one);
  makeShell();
  EXPECT_EQ(shell->forcedRefreshes(), 0) << "the first show does not count";
  const std::optional<WorkspaceProject> added = store.addProject(two);
  ASSERT_TRUE(added);
  EXPECT_EQ(shell->forcedRefreshes(), 1);
  store.toggleProjectCollapsed(added->id);
  store.renameWorkspace(active().id, QStringLiteral("renamed"));
  EXPECT_EQ(shell->forcedRefreshes(), 1) << "same count";
  const QString first = active().id;
  store.switchToWorkspace(store.createWorkspace(QStringLiteral("other")).id);
  EXPECT_EQ(shell->forcedRefreshes(), 2) << "a workspace with no project";
  store.addProject(one);
  store.addProject(two);
  const int before = shell->forcedRefreshes();
  store.switchToWorkspace(first);
  EXPECT_EQ(shell->forcedRefreshes(), before) << "another workspace with as many projects";
  store.removeProject(added->id);
  EXPECT_EQ(shell->forcedRefreshes(), before + 1);
}

TEST_F(WorkbenchShellTest, EveryCompletedListingReconcilesFolderProjects) {
  const QString plain = git.path(QStringLiteral("plain"));
  ASSERT_TRUE(QDir().mkpath(plain));
  WorkspaceStore& store = cockpit.userStores().workspaces;
  const std::optional<WorkspaceProject> project = store.addProject(plain);
  ASSERT_TRUE(project && project->isFolderOnly);
  makeShell();
  ASSERT_TRUE(waitFor([&] { return shell->reconciles() >= 1; })) << "an empty listing reconciles too";
  EXPECT_TRUE(active().projects.first().isFolderOnly);
  git.git(plain, {QStringLiteral("init"), QStringLiteral("-q"), QStringLiteral("-b"), QStringLiteral("main")});
  git.commit(plain, QStringLiteral("a.txt"), QStringLiteral("first"));
  shell->navigator()->refreshWorktrees();
  ASSERT_TRUE(waitFor([&] { return !active().projects.first().isFolderOnly; }));
  EXPECT_GE(shell->reconciles(), 2);
}

// The pane lists every project, plain folders among the repositories, under a heading that says so.
TEST_F(WorkbenchShellTest, ThePaneOfRepositoriesAndPlainFoldersIsHeadedProjects) {
  const QString plain = git.path(QStringLiteral("notes"));
  ASSERT_TRUE(QDir().mkpath(plain));
  ASSERT_TRUE(cockpit.userStores().workspaces.addProject(plain));
  makeShell();
  EXPECT_EQ(shell->navigator()->reposPane()->displayedTitle(), QStringLiteral("PROJECTS"));
}

TEST_F(WorkbenchShellTest, CollapseAllNeverExpandsAndAddProjectLists) {
  const QString one = git.makeRepo(QStringLiteral("alpha"));
  const QString two = git.makeRepo(QStringLiteral("beta"));
  makeShell();
  WorkspaceNavigatorView* nav = shell->navigator();
  nav->setFolderChooser(std::make_unique<QueuedFolderChooser>(one));
  nav->addProject();
  nav->setFolderChooser(std::make_unique<QueuedFolderChooser>(std::nullopt));
  nav->addProject();  // cancelled: nothing
  ASSERT_EQ(active().projects.size(), 1);
  ASSERT_TRUE(waitFor([&] { return listed(one); }));
  WorkspaceStore& store = cockpit.userStores().workspaces;
  store.addProject(two);
  const QString collapsed = active().projects.at(1).id;
  store.toggleProjectCollapsed(collapsed);
  nav->collapseAll();
  EXPECT_EQ(active().collapsedProjectIds.size(), 2);
  nav->collapseAll();
  EXPECT_EQ(active().collapsedProjectIds.size(), 2) << "collapse all twice keeps everything collapsed";
}

TEST_F(WorkbenchShellTest, RowWidgetsSurviveTicksStoreChangesAndTabVisits) {
  const QString repo = git.makeRepo(QStringLiteral("many"));
  for (int i = 0; i < 8; ++i)
    git.git(repo, {QStringLiteral("worktree"), QStringLiteral("add"), QStringLiteral("-q"), QStringLiteral("-b"),
                   QStringLiteral("b%1").arg(i), git.path(QStringLiteral("wt-%1").arg(i))});
  cockpit.userStores().workspaces.addProject(repo);
  makeShell();
  WorkspaceNavigatorView* nav = shell->navigator();
  ASSERT_TRUE(waitFor([&] { return nav->reposPane()->rowCount() >= 10 && !shell->worktrees()->loading(); }));
  ASSERT_TRUE(waitFor([&] {
    for (const NavigatorRow& row : nav->rows().repos)
      if (row.integration && row.integration->kind == WorktreeIntegrationState::Kind::measuring) return false;
    return true;
  }));
  QTest::qWait(0);
  const QString id = nav->rows().repos.last().id;
  QWidget* kept = nav->reposPane()->rowWidget(id);
  ASSERT_NE(kept, nullptr);
  const int made = nav->rowsMade();
  for (int i = 0; i < 10; ++i) {
    Q_EMIT cockpit.poll().navigatorClockTickChanged();
    Q_EMIT cockpit.userStores().workspaces.workspacesChanged();
    QCoreApplication::processEvents();
  }
  EXPECT_EQ(nav->rowsMade(), made);
  shell->hide();
  shell->show();
  QCoreApplication::processEvents();
  EXPECT_EQ(nav->reposPane()->row(id), kept) << "a tab visit keeps the row widgets";
  EXPECT_EQ(nav->rowsMade(), made);
}

// The navigator keeps the folders it resolved between reloads; a folder that became a link to a
// worktree is resolved again once the card list or the worktree listing changes.
TEST_F(WorkbenchShellTest, AFolderThatBecameALinkIsResolvedAgainWhenTheCardsOrTheListingChange) {
  const auto [repo, tree] = addProjectWithWorktree(QStringLiteral("linked"));
  makeShell();
  WorkspaceNavigatorView* nav = shell->navigator();
  ASSERT_TRUE(waitFor([&] { return listed(tree) && !shell->worktrees()->loading(); }));
  const auto listedUnderTree = [&](const CockpitSession* card) {
    for (const NavigatorRow& row : nav->rows().repos)
      if (row.sessionId == card->id() && row.worktreePath == tree) return true;
    return false;
  };
  const std::vector<std::pair<const char*, std::function<void()>>> changes = {
      {"a card opened", [&] { cockpit.births().openCardIn(repo, CockpitPrefs::Program::shell); }},
      {"a forced listing", [&] { shell->worktrees()->refresh(cockpit.userStores().workspaces.discoverySeeds(), true); }},
  };
  for (const auto& [change, apply] : changes) {
    const QString folder = git.path(QStringLiteral("moved-%1").arg(QString::fromLatin1(change).size()));
    ASSERT_TRUE(QDir().mkpath(folder));
    CockpitSession* card = cockpit.births().openCardIn(folder, CockpitPrefs::Program::shell);
    ASSERT_NE(card, nullptr) << change;
    // The card's folder is read once as a plain folder, then replaced by a link to the worktree.
    Q_EMIT cockpit.poll().navigatorClockTickChanged();
    nav->reloadNow();
    ASSERT_FALSE(listedUnderTree(card)) << change;
    ASSERT_TRUE(QDir(folder).removeRecursively());
    ASSERT_TRUE(QFile::link(tree, folder));
    apply();
    EXPECT_TRUE(waitFor([&] { return listedUnderTree(card); })) << change;
  }
}

TEST_F(WorkbenchShellTest, AClickOnAWorktreeRowSelectsIt) {
  const QString tree = addProjectWithWorktree(QStringLiteral("sel")).tree;
  std::optional<QString> handed;
  makeShell(false);
  shell->onWorktreePath = [&](const std::optional<QString>& path) { handed = path; };
  shell->show();
  WorkspaceNavigatorView* nav = shell->navigator();
  ASSERT_TRUE(waitFor([&] {
    for (const NavigatorRow& row : nav->rows().repos)
      if (row.worktreePath == tree && row.kind == NavigatorRowKind::worktree) return nav->reposPane()->rowWidget(row.id) != nullptr;
    return false;
  }));
  for (const NavigatorRow& row : nav->rows().repos) {
    if (row.kind != NavigatorRowKind::worktree || row.worktreePath != tree) continue;
    auto* view = static_cast<NavigatorRowView*>(nav->reposPane()->rowWidget(row.id));
    EXPECT_EQ(view->chrome().hintTitle, row.title);
    EXPECT_TRUE(view->chrome().hint.contains(QStringLiteral("No upstream branch")));
    view->chrome().onTap();
  }
  ASSERT_TRUE(active().selectedWorktreePath.has_value());
  EXPECT_EQ(handed, active().selectedWorktreePath);
}

}  // namespace
