// The workspace store's operations on workspaces and projects, each checked in the file.
#include <gtest/gtest.h>

#include "qt_printers.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <functional>

#include "worktrees/git_tool_runner.h"
#include "worktrees/workspace_file.h"
#include "worktrees/workspace_store.h"
#include "kit/debug_log.h"
#include "kit/localization_manager.h"
#include "kit/paths.h"
#include "support/test_env.h"
#include "workspace_fixture.h"


namespace {

class WorkspaceOperationsTest : public testing::Test {
 protected:
  void SetUp() override {
    LocalizationManager::shared().setCurrentLanguage(UILanguage::english);
    QFile::link(git.root(), link);
    store = std::make_unique<WorkspaceStore>(path);
  }
  void TearDown() override { GitWorktrees::setGitPath(QStringLiteral("/usr/bin/git")); }

  // What the file holds now.
  WorkspaceFile::Payload file() const { return WorkspaceFile::decode(testenv::readFile(path)).value_or(WorkspaceFile::Payload{}); }
  AppWorkspace activeInFile() const {
    const WorkspaceFile::Payload payload = file();
    for (const AppWorkspace& w : payload.workspaces)
      if (payload.activeId == w.id) return w;
    return payload.workspaces.value(0);
  }
  QStringList projectNames() const {
    QStringList names;
    for (const WorkspaceProject& project : activeInFile().projects) names.append(project.name);
    return names;
  }
  QString folder(const QString& name) const {
    QDir().mkpath(git.path(name));
    return git.path(name);
  }
  QString viaLink(const QString& real) const { return link + real.mid(git.root().size()); }

  GitFixture git;
  QString link = testenv::home() + QStringLiteral("/link");  // -> the fixture's folder
  QString path = testenv::home() + QStringLiteral("/store/workspaces.json");
  std::unique_ptr<WorkspaceStore> store;
};

}  // namespace

TEST_F(WorkspaceOperationsTest, WorkspacesAreCreatedRenamedSwitchedAndRemoved) {
  const QString first = store->activeId().value();
  QSignalSpy workspacesSpy(store.get(), &WorkspaceStore::workspacesChanged);
  QSignalSpy activeSpy(store.get(), &WorkspaceStore::activeIdChanged);

  const AppWorkspace blank = store->createWorkspace(QStringLiteral("  \n "));
  EXPECT_EQ(blank.name, "Untitled Workspace");
  EXPECT_TRUE(workspacetest::isStoredId(blank.id));
  EXPECT_EQ(file().activeId, blank.id);
  EXPECT_EQ(file().workspaces.size(), 2);
  EXPECT_EQ(workspacesSpy.count(), 1);
  EXPECT_EQ(activeSpy.count(), 1);

  store->renameWorkspace(blank.id, QStringLiteral(" \tWork\n"));
  EXPECT_EQ(file().workspaces[1].name, "Work");
  const QByteArray before = testenv::readFile(path);
  QFile::remove(path);
  store->renameWorkspace(blank.id, QStringLiteral("   "));
  store->renameWorkspace(QStringLiteral("NO-SUCH"), QStringLiteral("x"));
  store->switchToWorkspace(QStringLiteral("NO-SUCH"));
  EXPECT_FALSE(QFile::exists(path));  // none of them wrote
  ASSERT_TRUE(testenv::writeFile(path, before));

  store->switchToWorkspace(first);
  EXPECT_EQ(file().activeId, first);
  activeSpy.clear();
  store->setActiveId(first);  // an equal assignment notifies nobody
  EXPECT_EQ(activeSpy.count(), 0);

  // Removing the active one of two makes the other active; the last one stays.
  store->removeWorkspace(first);
  EXPECT_EQ(file().activeId, blank.id);
  ASSERT_EQ(file().workspaces.size(), 1);
  store->removeWorkspace(blank.id);
  EXPECT_EQ(store->workspaces().size(), 1);
  EXPECT_EQ(file().workspaces.size(), 1);
}

// A pasted line break or tab inside a name becomes a space, so names stay on one line; a name
// blank by that rule renames nothing.
TEST_F(WorkspaceOperationsTest, NamesAreKeptOnOneLine) {
  const AppWorkspace made = store->createWorkspace(QStringLiteral("a\r\nb"));
  EXPECT_EQ(made.name, QStringLiteral("a  b"));
  store->renameWorkspace(made.id, QStringLiteral(" Two\nlines\there\u2028"));
  EXPECT_EQ(file().workspaces.constLast().name, QStringLiteral("Two lines here"));
  store->renameWorkspace(made.id, QStringLiteral("\n\t\u0007"));
  EXPECT_EQ(file().workspaces.constLast().name, QStringLiteral("Two lines here"));
}

TEST_F(WorkspaceOperationsTest, SuggestedNamesSkipTakenOnes) {
  AppWorkspace base{.id = "B", .name = "Untitled Workspace"};
  store->setWorkspaces({base});
  EXPECT_EQ(store->suggestWorkspaceName(), "Untitled Workspace 2");
  QList<AppWorkspace> all{base};
  for (int n = 2; n <= 99; ++n) all.append(AppWorkspace{.id = QString::number(n), .name = QStringLiteral("Untitled Workspace %1").arg(n)});
  store->setWorkspaces(all);
  const QString suggested = store->suggestWorkspaceName();
  EXPECT_TRUE(suggested.startsWith("Untitled Workspace ")) << suggested.toStdString();
  EXPECT_EQ(suggested.size(), QStringLiteral("Untitled Workspace ").size() + 4);
  EXPECT_FALSE(suggested.endsWith(" 99"));
  all.removeAt(40);  // "Untitled Workspace 41" is free again
  store->setWorkspaces(all);
  EXPECT_EQ(store->suggestWorkspaceName(), "Untitled Workspace 41");
}

TEST_F(WorkspaceOperationsTest, AddProjectTakesTheMainCheckoutOfAnyFolderOfARepository) {
  const workspacetest::RepoWithWorktrees repo(git);
  QDir().mkpath(repo.one + "/src");
  const auto added = store->addProject(repo.one + "/src");
  ASSERT_TRUE(added);
  EXPECT_EQ(added->repoRoot, repo.main);
  EXPECT_EQ(added->name, "repo");
  EXPECT_FALSE(added->isFolderOnly);
  EXPECT_TRUE(workspacetest::isStoredId(added->id));
  EXPECT_EQ(activeInFile().projects, QList<WorkspaceProject>{*added});

  // The same repository through a link comes back unchanged and writes nothing.
  QFile::remove(path);
  EXPECT_EQ(store->addProject(viaLink(repo.main), QStringLiteral("other name")), added);
  EXPECT_FALSE(QFile::exists(path));

  // A given name is kept as given; missing paths and files give nothing.
  const auto named = store->addProject(folder("plain") + "/", QStringLiteral(" Notes "));
  ASSERT_TRUE(named);
  EXPECT_EQ(named->name, " Notes ");
  EXPECT_EQ(named->repoRoot, git.path("plain"));
  EXPECT_TRUE(named->isFolderOnly);
  GitFixture::write(git.path("a-file"), "x");
  EXPECT_EQ(store->addProject(git.path("a-file")), std::nullopt);
  EXPECT_EQ(store->addProject(git.path("missing")), std::nullopt);
  EXPECT_EQ(projectNames(), (QStringList{"repo", " Notes "}));
}

TEST_F(WorkspaceOperationsTest, AddProjectWhenGitCannotRunLogsAndAddsNothing) {
  const QString plain = folder("plain");
  GitWorktrees::setGitPath(git.path("no-such-git"));
  EXPECT_EQ(store->addProject(plain), std::nullopt);
  EXPECT_TRUE(activeInFile().projects.isEmpty());
  const QByteArray log = testenv::readFile(DebugLog::logFile());
  EXPECT_TRUE(log.contains("workspace_probe_unavailable caminho=\"" + plain.toUtf8() + "\" motivo=\"")) << log.toStdString();
}

TEST_F(WorkspaceOperationsTest, FolderOnlyProjectsBecomeRepositoriesOnlyThroughReconcile) {
  const QString plain = folder("plain");
  const auto project = store->addProject(plain);
  ASSERT_TRUE(project && project->isFolderOnly);
  git.git(plain, {"init", "-q", "-b", "main"});
  // Adding it again returns the project as it was.
  EXPECT_EQ(store->addProject(plain), project);

  QFile::remove(path);
  store->reconcileFolderOnly({folder("elsewhere")});
  EXPECT_FALSE(QFile::exists(path));  // nothing matched: nothing written
  store->reconcileFolderOnly({viaLink(plain)});
  EXPECT_FALSE(activeInFile().projects.first().isFolderOnly);
}

TEST_F(WorkspaceOperationsTest, RemovingTheSelectedProjectSelectsTheFirstAndDropsItsPins) {
  const auto a = store->addProject(folder("a"));
  const auto b = store->addProject(folder("b"));
  ASSERT_TRUE(a && b);
  store->pinRepoRoot(b->repoRoot);
  store->pinRepoRoot(b->repoRoot);
  store->pinRepoRoot(a->repoRoot);
  EXPECT_EQ(activeInFile().pinnedRepoRoots, (QStringList{b->repoRoot, a->repoRoot}));
  // A pin stored through a link (written by another writer) still names the project's root.
  AppWorkspace w = *store->active();
  w.pinnedRepoRoots.prepend(viaLink(b->repoRoot));
  store->setWorkspaces({w});
  store->selectWorktree(b->repoRoot, b->id);

  store->removeProject(b->id);
  const AppWorkspace stored = activeInFile();
  EXPECT_EQ(stored.projects, QList<WorkspaceProject>{*a});
  EXPECT_EQ(stored.pinnedRepoRoots, QStringList{a->repoRoot});
  EXPECT_EQ(stored.selectedProjectId, a->id);
  EXPECT_EQ(stored.selectedWorktreePath, std::nullopt);

  store->unpinRepoRoot(viaLink(a->repoRoot));
  EXPECT_TRUE(activeInFile().pinnedRepoRoots.isEmpty());
}

TEST_F(WorkspaceOperationsTest, MoveProjectPlacesItBeforeOrAfterTheTarget) {
  QStringList ids;
  for (const char* name : {"A", "B", "C"}) ids.append(store->addProject(folder(name))->id);
  const auto id = [&ids](char name) { return ids[name - 'A']; };
  const struct {
    char moved;
    char target;
    bool after;
    bool result;
    QStringList order;
  } cases[] = {
      {'A', 'B', false, true, {"A", "B", "C"}},
      {'A', 'B', true, true, {"B", "A", "C"}},
      {'C', 'A', false, true, {"C", "A", "B"}},
      {'A', 'C', true, true, {"B", "C", "A"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.moved << "->" << c.target << (c.after ? " after" : " before"));
    // Each case starts from A, B, C.
    AppWorkspace w = *store->active();
    std::sort(w.projects.begin(), w.projects.end(), [](const auto& l, const auto& r) { return l.name < r.name; });
    store->setWorkspaces({w});
    EXPECT_EQ(store->moveProject(id(c.moved), id(c.target), c.after), c.result);
    EXPECT_EQ(projectNames(), c.order);
  }
  // An unknown target or the same id leaves the order, answers false and writes nothing.
  QFile::remove(path);
  EXPECT_FALSE(store->moveProject(id('A'), QStringLiteral("NONE"), false));
  EXPECT_FALSE(QFile::exists(path));
  QStringList kept;
  const AppWorkspace active = *store->active();
  for (const WorkspaceProject& project : active.projects) kept.append(project.name);
  EXPECT_EQ(kept, (QStringList{"B", "C", "A"}));
  EXPECT_FALSE(store->moveProject(id('A'), id('A'), true));
  EXPECT_FALSE(QFile::exists(path));
}

TEST_F(WorkspaceOperationsTest, VaultIdsReachAProjectOfAnyWorkspace) {
  const auto project = store->addProject(folder("a"));
  store->createWorkspace(QStringLiteral("other"));
  store->setVaultIds({"v1", "v2"}, project->id);
  EXPECT_EQ(file().workspaces[0].projects[0].vaultIds, (QStringList{"v1", "v2"}));
  store->setVaultIds({}, project->id);
  EXPECT_EQ(file().workspaces[0].projects[0].vaultIds, std::nullopt);
  QFile::remove(path);
  store->setVaultIds({"v"}, QStringLiteral("NONE"));
  EXPECT_FALSE(QFile::exists(path));
}

TEST_F(WorkspaceOperationsTest, EnsureProjectsAddsOneProjectPerRepositoryAndPinsItOnce) {
  const workspacetest::RepoWithWorktrees repo(git);
  const QString plain = folder("plain");
  store->ensureProjects({repo.main, repo.one, git.path("missing"), viaLink(plain)});
  const AppWorkspace stored = activeInFile();
  ASSERT_EQ(stored.projects.size(), 2);
  EXPECT_EQ(stored.projects[0].repoRoot, repo.main);
  EXPECT_EQ(stored.projects[1].repoRoot, plain);
  EXPECT_EQ(stored.pinnedRepoRoots, (QStringList{repo.main, plain}));

  // Seeds: project roots and pins once each, without folders that are gone.
  QDir(plain).removeRecursively();
  EXPECT_EQ(store->discoverySeeds(), QStringList{repo.main});
}

// The probes run on the pool: nothing is added before they land, the projects and pins are those
// of the blocking form, and the follow-up is skipped when the workspaces changed meanwhile.
TEST_F(WorkspaceOperationsTest, EnsureProjectsLaterAddsWhenTheProbesLandAndRespectsAChangeMeanwhile) {
  const workspacetest::RepoWithWorktrees repo(git);
  const QString plain = folder("plain");
  int followUps = 0;
  store->ensureProjectsLater({repo.one, repo.main, git.path("missing"), viaLink(plain)}, [&] { ++followUps; });
  EXPECT_TRUE(store->active()->projects.isEmpty()) << "nothing waited for git";
  ASSERT_TRUE(testenv::waitUntil([&] { return followUps == 1; }));
  const AppWorkspace stored = activeInFile();
  ASSERT_EQ(stored.projects.size(), 2);
  EXPECT_EQ(stored.projects[0].repoRoot, repo.main);
  EXPECT_EQ(stored.projects[1].repoRoot, plain);
  EXPECT_TRUE(stored.projects[1].isFolderOnly);
  EXPECT_EQ(stored.pinnedRepoRoots, (QStringList{repo.main, plain}));

  // A card focused and rows opened before the answers land are no selection: the follow-up runs
  // (it aligns the selection to that card at launch).
  const QString opened = folder("opened");
  store->ensureProjectsLater({opened}, [&] { ++followUps; });
  store->focusSession(QUuid::createUuid());
  store->toggleProjectCollapsed(stored.projects[0].id);
  store->setShowDotfiles(true);
  ASSERT_TRUE(testenv::waitUntil([&] { return followUps == 2; }));
  EXPECT_EQ(store->active()->projects.size(), 3);

  // A project or worktree picked meanwhile wins over the late answers.
  const struct {
    const char* what;
    std::function<void()> change;
  } selections[] = {
      {"project", [&] { store->selectProject(stored.projects[1].id); }},
      {"worktree", [&] { store->selectWorktree(repo.one, stored.projects[0].id); }},
      {"a page chosen over the selection", [&] { store->keepSelection(); }},
  };
  for (const auto& selection : selections) {
    const qsizetype projects = store->active()->projects.size();
    store->ensureProjectsLater({folder(QStringLiteral("late-") + selection.what)}, [&] { ++followUps; });
    selection.change();
    ASSERT_TRUE(testenv::waitUntil([&] { return store->active()->projects.size() == projects + 1; })) << selection.what;
    EXPECT_EQ(followUps, 2) << selection.what << ": a selection made before the answers landed wins";
  }
  EXPECT_EQ(store->active()->selectedWorktreePath, repo.one);

  // The same selection asked for again meanwhile wins too, though it altered nothing and so told
  // no listener. Written at once and written behind alike.
  const QString picked = *store->active()->selectedProjectId;
  for (const bool behind : {false, true}) {
    SCOPED_TRACE(behind ? "written behind" : "written at once");
    if (behind) store->writeBehind();
    const qsizetype projects = store->active()->projects.size();
    const int before = followUps;
    store->ensureProjectsLater({folder(behind ? QStringLiteral("again-behind") : QStringLiteral("again"))}, [&] { ++followUps; });
    QSignalSpy told(store.get(), &WorkspaceStore::workspacesChanged);
    store->selectProject(picked);
    EXPECT_EQ(told.count(), 0) << "the selection was already so";
    ASSERT_TRUE(testenv::waitUntil([&] { return store->active()->projects.size() == projects + 1; }));
    EXPECT_EQ(followUps, before) << "a selection asked for before the answers landed wins";
    EXPECT_EQ(store->active()->selectedProjectId, picked);
  }
}

// A card opening in a worktree of a repository lists the repository, unpinned: only the
// project's menu pins, and a restore pins the projects of the cards it brings back.
TEST_F(WorkspaceOperationsTest, ACardOpeningListsItsRepositoryWithoutPinningIt) {
  const workspacetest::RepoWithWorktrees repo(git);
  store->ensureRepositoryLater(repo.one);
  ASSERT_TRUE(testenv::waitUntil([&] { return !activeInFile().projects.isEmpty(); }));
  const AppWorkspace stored = activeInFile();
  ASSERT_EQ(stored.projects.size(), 1);
  EXPECT_EQ(stored.projects[0].repoRoot, repo.main);
  EXPECT_TRUE(stored.pinnedRepoRoots.isEmpty()) << stored.pinnedRepoRoots.join(", ").toStdString();
}

TEST_F(WorkspaceOperationsTest, ProjectContainingMatchesWholeFolderNamesInProjectOrder) {
  const workspacetest::RepoWithWorktrees repo(git);
  const auto project = store->addProject(repo.main);
  const QString sibling = folder("repo2");
  QDir().mkpath(repo.main + "/sub");
  EXPECT_EQ(store->projectContaining(repo.main), project);
  EXPECT_EQ(store->projectContaining(viaLink(repo.main) + "/sub"), project);
  EXPECT_EQ(store->projectContaining(sibling), std::nullopt);
  EXPECT_EQ(store->projectContaining(repo.one), std::nullopt);  // a linked worktree beside it
}

// Two stores over one file (the app and the tool, or two app instances): each change starts from
// the file the other wrote, so neither's change is lost and each sees the other's afterwards.
TEST_F(WorkspaceOperationsTest, TwoStoresChangingInTurnKeepEachOthersChanges) {
  WorkspaceStore other(path);
  const QString alpha = folder(QStringLiteral("alpha"));
  const QString beta = folder(QStringLiteral("beta"));
  QSignalSpy seen(store.get(), &WorkspaceStore::workspacesChanged);
  store->followOtherWriters();
  const QString first = store->activeId().value();

  ASSERT_TRUE(store->addProject(alpha));
  const AppWorkspace made = other.createWorkspace(QStringLiteral("Second"));
  EXPECT_TRUE(testenv::waitUntil([&] { return store->workspaces().size() == 2; })) << "taken in as it lands";
  other.switchToWorkspace(first);
  ASSERT_TRUE(other.addProject(beta));
  store->pinRepoRoot(alpha);  // starts from the file holding the other store's changes
  other.setVaultIds({QStringLiteral("prod")}, other.active()->projects.first().id);

  ASSERT_EQ(file().workspaces.size(), 2);
  EXPECT_EQ(file().workspaces[1].id, made.id);
  EXPECT_EQ(projectNames(), QStringList({"alpha", "beta"}));
  EXPECT_EQ(activeInFile().pinnedRepoRoots, QStringList({Paths::canonical(alpha)}));
  EXPECT_EQ(activeInFile().projects.first().vaultIds, QStringList({"prod"}));
  EXPECT_GE(seen.count(), 2);

  // A project both add, the second before it has seen the first's, is kept once.
  const QString gamma = folder(QStringLiteral("gamma"));
  ASSERT_TRUE(other.addProject(gamma));
  ASSERT_TRUE(store->addProject(gamma));
  EXPECT_EQ(projectNames(), QStringList({"alpha", "beta", "gamma"}));
}
