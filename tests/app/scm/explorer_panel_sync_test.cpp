#include "scm/explorer_panel_sync.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include "kit/text/native_name.h"
#include "kit/paths.h"
#include "navigation/model/worktree_row_watch.h"
#include "scm/file_tree_store.h"
#include "scm/source_control_panel_model.h"
#include "scm_repo_fixture.h"
#include "support/test_env.h"
#include "worktrees/workspace_store.h"
#include "worktrees/worktree_store.h"

namespace {

// A repository with a committed src/a.txt, an ignored node_modules and an untracked b.txt, shown
// as the one project of the active workspace beside a plain folder, the panel's sync over the
// real stores, and the one watch of the disk over the worktree store.
class PanelSync : public ::testing::Test {
 protected:
  void SetUp() override {
    repo = Paths::canonical(repos.makeRepo(QStringLiteral("repo"), {{"src/a.txt", "a\n"}, {".gitignore", "node_modules/\n"}}));
    const QByteArray at = NativeName::encode(repo) + '/';
    scmtest::writeBytes(at + "node_modules/x/i.js", "i");
    scmtest::writeBytes(at + "b.txt", "b");
    AppWorkspace workspace;
    workspace.id = QStringLiteral("W");
    workspace.name = QStringLiteral("Work");
    workspace.projects = {WorkspaceProject{QStringLiteral("P"), repo, std::nullopt, QStringLiteral("repo"), false, std::nullopt},
                          WorkspaceProject{QStringLiteral("Q"), repos.path(QStringLiteral("other")), std::nullopt,
                                           QStringLiteral("other"), true, std::nullopt}};
    workspace.selectedProjectId = QStringLiteral("P");
    workspaces.setWorkspaces({workspace});
    workspaces.setActiveId(workspace.id);
  }

  void expand(const QString& path, const QString& project = QStringLiteral("P")) {
    if (!workspaces.isWorktreeExpanded(project, path)) workspaces.toggleWorktreeExpanded(project, path);
  }

  // Every `git status`: the worktree store's measures, which the panel's file data comes from,
  // and any read of the file store's own.
  int statusRuns() const { return wrapper.runsWith(QStringLiteral("status")); }

  // Lists the worktrees and puts the panel (and the watch, unless told not to) on screen, and
  // waits for them.
  void onScreen(bool watching = true) {
    worktrees.refresh({repo}, true);
    ASSERT_TRUE(scmtest::eventually([&] { return worktrees.checkedAt().has_value() && worktrees.measuring().isEmpty(); }));
    sync.setOnScreen(true);
    watch.setOnScreen(watching);
    quiet();
  }

  // Waits for the reads under way and the watch's walk to end.
  void quiet() {
    ASSERT_TRUE(scmtest::eventually([&] {
      return store.loadingGit().isEmpty() && (watch.descriptor() < 0 || ready) && worktrees.measuring().isEmpty() &&
             worktrees.remeasuring().isEmpty();
    }));
  }

  void sh(const QByteArray& script) {
    const QByteArray command = "cd '" + NativeName::encode(repo) + "' && " + script;
    ASSERT_EQ(std::system(command.constData()), 0) << command.constData();
  }

  std::optional<QChar> badge(const QString& relative) const {
    const GitStatusMap* map = store.statusMap(repo);
    const GitFileStatus* record = map ? map->find(relative) : nullptr;
    return record ? record->badge() : std::nullopt;
  }

  scmtest::ScmRepo repos;
  scmtest::GitWrapper wrapper{repos.path(QStringLiteral("wrapper"))};
  QString repo;
  WorkspaceStore workspaces{testenv::home() + QStringLiteral("/panel-sync-workspaces.json")};
  WorktreeStore worktrees;
  FileTreeStore store;
  ExplorerPanelSync sync{&workspaces, &worktrees, &store};
  WorktreeRowWatch watch{&worktrees};
  bool ready = false;
  QMetaObject::Connection readyConnection = QObject::connect(&watch, &WorktreeRowWatch::watchReady, [this] { ready = true; });
};

}  // namespace

TEST_F(PanelSync, ASaveReadsTheStatusOnceAndACommitInGitClearsTheBadge) {
  expand(repo);
  onScreen();
  EXPECT_TRUE(watch.roots().contains(repo));
  ASSERT_EQ(badge(QStringLiteral("b.txt")), QChar(u'U'));
  const int atRest = statusRuns();
  sh("touch node_modules/x/i.js");
  EXPECT_FALSE(testenv::waitUntil([&] { return statusRuns() > atRest; }, std::chrono::milliseconds(1500)))
      << "a dependency folder is not watched";
  const int before = statusRuns();

  sh("echo x >> src/a.txt");
  ASSERT_TRUE(scmtest::eventually([&] { return badge(QStringLiteral("src/a.txt")) == QChar(u'M'); }));
  // One read; two when a busy machine woke the watch between the write and its close, which then
  // come in two batches 0.5 s apart.
  testenv::waitUntil([&] { return statusRuns() > before + 1; }, std::chrono::milliseconds(1500));
  quiet();
  EXPECT_LE(statusRuns(), before + 2);
  EXPECT_GE(statusRuns(), before + 1);
  // The read itself must not touch what the watch sees (git would refresh its index otherwise,
  // and every read would bring the next).
  const int settled = statusRuns();
  EXPECT_FALSE(testenv::waitUntil([&] { return statusRuns() > settled; }, std::chrono::milliseconds(1500)));

  scmtest::git(repo, {"commit", "-qam", "x"});
  EXPECT_TRUE(scmtest::eventually([&] { return store.statusMap(repo) && !badge(QStringLiteral("src/a.txt")); }));
}

// With every section closed, what an outside hand does to the worktree reaches the panel's
// status (Source Control's list and the section header's count), and the header's count agrees
// with the navigator's row.
TEST_F(PanelSync, WithEverySectionClosedOutsideChangesReachThePanelAndItsCountAgreesWithTheRow) {
  onScreen();
  const auto record = [&](const char* relative) -> const GitFileStatus* {
    const GitStatusMap* map = store.statusMap(repo);
    return map ? map->find(QString::fromLatin1(relative)) : nullptr;
  };
  const auto rowDirty = [&]() -> int {
    for (const RepoGroup& group : worktrees.repos())
      for (const RepoGroup::Row& row : group.worktrees)
        if (Paths::canonical(row.tree.path) == repo && row.status) return int(row.status->dirty);
    return -1;
  };
  struct Case {
    const char* name;
    QByteArray script;
    std::function<bool()> shown;
  };
  const Case cases[] = {
      {"a new file", "printf n > new1.txt", [&] { return record("new1.txt") && record("new1.txt")->badge() == QChar(u'U'); }},
      {"git add", "git add new1.txt", [&] { return record("new1.txt") && record("new1.txt")->index == u'A'; }},
      {"git reset", "git reset -q", [&] { return record("new1.txt") && record("new1.txt")->index != u'A'; }},
      {"an agent's write", "printf w >> src/a.txt", [&] { return record("src/a.txt") != nullptr; }},
  };
  for (const Case& c : cases) {
    QElapsedTimer clock;
    clock.start();
    sh(c.script);
    EXPECT_TRUE(scmtest::eventually(c.shown)) << c.name;
    std::printf("%s shown after %lld ms\n", c.name, static_cast<long long>(clock.elapsed()));
    EXPECT_TRUE(scmtest::eventually([&] { return store.dirtyCount(repo) == rowDirty(); }))
        << c.name << ": panel " << store.dirtyCount(repo) << ", row " << rowDirty();
  }
}

TEST_F(PanelSync, ThePanelFollowsTheDiskOnlyWhileOnScreen) {
  onScreen();
  sync.setOnScreen(false);
  watch.setOnScreen(false);  // the window hidden takes both off screen
  const int away = statusRuns();
  sh("printf x > while-away.txt");
  EXPECT_FALSE(testenv::waitUntil([&] { return statusRuns() > away; }, std::chrono::milliseconds(1500)))
      << "off screen the panel reads nothing";
  expand(repo);
  store.children(repo, false);
  ASSERT_FALSE(store.dirCache().isEmpty());
  quiet();
  const int before = statusRuns();
  sync.setOnScreen(true);
  EXPECT_TRUE(store.dirCache().isEmpty()) << "back on screen every listing is dropped";
  EXPECT_TRUE(scmtest::eventually([&] { return statusRuns() >= before + 1; }));
  quiet();
  EXPECT_EQ(statusRuns(), before + 1) << "one read for each open section of every project but the plain folder";
}

// What the user does, the watch aside.
TEST_F(PanelSync, ANewSelectionAndANewlyOpenedSectionEachReadTheirWorktreeOnce) {
  onScreen(false);
  int before = statusRuns();
  workspaces.selectWorktree(repo, QStringLiteral("P"));
  EXPECT_TRUE(scmtest::eventually([&] { return statusRuns() == before + 1 && store.loadingGit().isEmpty(); }));

  before = statusRuns();
  expand(repo);
  EXPECT_TRUE(scmtest::eventually([&] { return statusRuns() == before + 1 && store.loadingGit().isEmpty(); }));
  before = statusRuns();
  workspaces.toggleWorktreeExpanded(QStringLiteral("P"), repo);
  QCoreApplication::processEvents();
  EXPECT_TRUE(store.loadingGit().isEmpty()) << "closing a section reads nothing";
  EXPECT_EQ(statusRuns(), before);
}

TEST_F(PanelSync, AStageInALinkedWorktreeReachesThePanelWithEverySectionClosed) {
  const QString linked = repos.path(QStringLiteral("linked"));
  scmtest::git(repo, {"worktree", "add", "-q", "-b", "side", NativeName::encode(linked)});
  const QString linkedRoot = Paths::canonical(linked);
  onScreen();
  const int before = statusRuns();
  // Staging from a terminal changes only the linked worktree's index, in the main git folder.
  scmtest::writeBytes(NativeName::encode(linkedRoot) + "/src/a.txt", "staged\n");
  scmtest::git(linkedRoot, {"add", "src/a.txt"});
  EXPECT_TRUE(scmtest::eventually([&] {
    const GitStatusMap* map = store.statusMap(linkedRoot);
    const GitFileStatus* record = map ? map->find(QStringLiteral("src/a.txt")) : nullptr;
    return record && record->index == u'M';
  }));
  EXPECT_GT(statusRuns(), before);
}

TEST_F(PanelSync, AWorktreeLoadDropsListingsAndReadsEveryWorktreeOfEveryProject) {
  onScreen();
  store.children(repo, false);
  const int before = statusRuns();
  worktrees.refresh({repo}, true);
  ASSERT_TRUE(scmtest::eventually([&] { return worktrees.checkedAt().has_value() && statusRuns() > before; }));
  quiet();
  EXPECT_TRUE(store.dirCache().isEmpty() || !store.dirCache().contains(repo + QStringLiteral("|0")));
  EXPECT_TRUE(store.statusMap(repo) != nullptr) << "a section need not be open to be read";
}

// The plain folder "other" (project Q) is watched and listed like any worktree, but git is never
// asked about it: not when it opens, is selected, changes on disk, nor after a worktree load.
TEST_F(PanelSync, APlainFolderIsListedButNeverReadByGit) {
  const QString other = Paths::canonical(repos.path(QStringLiteral("other")));
  ASSERT_TRUE(QDir().mkpath(other));
  workspaces.setExplorerProject(QStringLiteral("Q"));
  onScreen();
  expand(other, QStringLiteral("Q"));
  workspaces.selectWorktree(other, QStringLiteral("Q"));
  ASSERT_TRUE(scmtest::eventually([&] { return watch.roots().contains(other); }));
  quiet();
  store.children(other, false);
  scmtest::writeBytes(NativeName::encode(other) + "/notes.txt", "n");
  ASSERT_TRUE(scmtest::eventually([&] { return store.dirCache().isEmpty(); })) << "the change drops the listing";
  worktrees.refresh({repo}, true);
  ASSERT_TRUE(scmtest::eventually([&] { return worktrees.checkedAt().has_value() && store.statusMap(repo); }));
  quiet();
  EXPECT_FALSE(store.statusError(other).has_value()) << store.statusError(other).value_or(QString()).toStdString();
  EXPECT_EQ(store.statusMap(other), nullptr);
}

// The worktree store's row of a watched worktree (what the navigator shows) follows what the
// explorer reads: a save adds to its count at once, without a new listing, and a commit made in
// git takes it away again.
TEST_F(PanelSync, TheWorktreeRowFollowsTheChangesTheExplorerReads) {
  const auto dirty = [&]() -> std::optional<int> {
    for (const RepoGroup& group : worktrees.repos())
      for (const RepoGroup::Row& row : group.worktrees)
        if (Paths::canonical(row.tree.path) == repo && row.status) return row.status->dirty;
    return std::nullopt;
  };
  worktrees.refresh({repo}, true);
  ASSERT_TRUE(scmtest::eventually([&] { return worktrees.measuring().isEmpty() && dirty() == 1; })) << "b.txt";
  const std::optional<QDateTime> listed = worktrees.checkedAt();
  expand(repo);
  sync.setOnScreen(true);
  watch.setOnScreen(true);
  quiet();

  sh("echo x >> src/a.txt");
  EXPECT_TRUE(scmtest::eventually([&] { return dirty() == 2; })) << dirty().value_or(-1);
  scmtest::git(repo, {"commit", "-qam", "x"});
  EXPECT_TRUE(scmtest::eventually([&] { return dirty() == 1; })) << dirty().value_or(-1);
  EXPECT_EQ(worktrees.checkedAt(), listed) << "no listing was needed";
}


// One `git add` made outside, with Source Control showing the worktree: one `git status` of the
// worktree, read for the navigator's row, the panel's list and the section header alike.
TEST_F(PanelSync, AnOutsideStageIsOneStatusReadForTheRowTheListAndTheHeader) {
  workspaces.selectWorktree(repo, QStringLiteral("P"));
  SourceControlPanelModel panel(&workspaces, &store, nullptr, nullptr);
  panel.setWorktrees(&worktrees);
  panel.appeared();
  onScreen();
  ASSERT_TRUE(scmtest::eventually([&] { return scmtest::pathsOf(panel.rows(SourceControlArea::untracked)) == QStringList{"b.txt"}; }));
  quiet();
  // Nothing more comes of the start: a read asked meanwhile has ended.
  testenv::waitUntil([] { return false; }, std::chrono::milliseconds(1000));
  quiet();
  const int statusesBefore = statusRuns();
  const qsizetype gitBefore = wrapper.runs().size();
  const int batchesBefore = watch.batches();

  sh("git add b.txt");
  ASSERT_TRUE(scmtest::eventually([&] { return scmtest::pathsOf(panel.rows(SourceControlArea::staged)) == QStringList{"b.txt"}; }));
  // The second batch of a split change comes 0.5 s after the first.
  testenv::waitUntil([] { return false; }, std::chrono::milliseconds(1500));
  quiet();
  const int statuses = statusRuns() - statusesBefore;
  const int batches = watch.batches() - batchesBefore;
  std::printf("one outside git add: %d batch(es), %d git status run(s), %d git process(es)\n", batches, statuses,
              int(wrapper.runs().size() - gitBefore));
  EXPECT_EQ(statuses, 1) << "git's lock file alone, the first batch, asks for nothing";
  EXPECT_EQ(badge(QStringLiteral("b.txt")), QChar(u'A')) << "the section header's count reads the same map";
  const auto rowDirty = [&]() -> int {
    for (const RepoGroup& group : worktrees.repos())
      for (const RepoGroup::Row& row : group.worktrees)
        if (Paths::canonical(row.tree.path) == repo && row.status) return int(row.status->dirty);
    return -1;
  };
  EXPECT_EQ(rowDirty(), store.dirtyCount(repo));
}
