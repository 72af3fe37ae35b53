// The workspace file: the first-run migration from the cockpit's cards, loading and pruning, bad
// files set aside, and writes that fail.
#include <gtest/gtest.h>

#include "qt_printers.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <unistd.h>

#include "worktrees/git_tool_runner.h"
#include "worktrees/workspace_file.h"
#include "worktrees/workspace_store.h"
#include "kit/corrupt_store.h"
#include "kit/localization_manager.h"
#include "support/test_env.h"
#include "workspace_fixture.h"


namespace {

QString workspacesFile() { return testenv::home() + QStringLiteral("/.ambrel/workspaces.json"); }

QStringList asideCopies(const QString& folder = testenv::home() + QStringLiteral("/.ambrel")) {
  return QDir(folder).entryList({QStringLiteral("workspaces.*.corrupt.json")}, QDir::Files);
}

class WorkspaceFileTest : public testing::Test {
 protected:
  void SetUp() override {
    LocalizationManager::shared().setCurrentLanguage(UILanguage::english);
    CorruptStore::setNotifier([this](const QString& store, const QString& aside) { told.append({store, aside}); });
    workspacetest::migrateFromCockpitCards();
  }
  void TearDown() override {
    WorkspaceStore::setLegacyFolders({});
    CorruptStore::setNotifier({});
    GitWorktrees::setGitPath(QStringLiteral("/usr/bin/git"));
    WorkspaceStore::setFileOverride(std::nullopt);
  }

  GitFixture git;
  QList<QPair<QString, QString>> told;
};

}  // namespace

TEST_F(WorkspaceFileTest, FirstUseMigratesTheCockpitCards) {
  const workspacetest::RepoWithWorktrees repo(git);
  const QString plain = git.path(QStringLiteral("notes"));
  const QString deleted = git.path(QStringLiteral("gone"));
  QDir().mkpath(plain);
  QDir().mkpath(deleted);
  workspacetest::writeCockpitCards({repo.one, plain, repo.main, deleted}, {repo.two});
  QDir(deleted).removeRecursively();

  WorkspaceStore store;
  store.followOtherWriters();
  const QJsonObject file = workspacetest::fileObject(workspacesFile());
  EXPECT_EQ(file.value("migratedFromCockpit"), QJsonValue(true));
  const QJsonArray workspaces = file.value("workspaces").toArray();
  ASSERT_EQ(workspaces.size(), 1);
  const QJsonObject workspace = workspaces.first().toObject();
  EXPECT_EQ(workspace.value("name").toString(), "Default");
  EXPECT_TRUE(workspacetest::isStoredId(workspace.value("id").toString()));
  EXPECT_EQ(file.value("activeId"), workspace.value("id"));
  const QJsonArray projects = workspace.value("projects").toArray();
  ASSERT_EQ(projects.size(), 2);
  const QJsonObject repository = projects[0].toObject();
  const QJsonObject folder = projects[1].toObject();
  EXPECT_EQ(repository.value("repoRoot").toString(), repo.main);
  EXPECT_EQ(repository.value("name").toString(), "repo");
  EXPECT_EQ(repository.value("isFolderOnly"), QJsonValue(false));
  EXPECT_EQ(folder.value("repoRoot").toString(), plain);
  EXPECT_EQ(folder.value("name").toString(), "notes");
  EXPECT_EQ(folder.value("isFolderOnly"), QJsonValue(true));
  EXPECT_TRUE(workspacetest::isStoredId(repository.value("id").toString()) && workspacetest::isStoredId(folder.value("id").toString()));
  EXPECT_EQ(workspace.value("selectedProjectId"), repository.value("id"));
  // Never-set optional fields are absent, not null.
  const QStringList keys = workspace.keys();
  EXPECT_EQ(QSet<QString>(keys.cbegin(), keys.cend()),
            (QSet<QString>{"id", "name", "projects", "pinnedRepoRoots", "collapsedProjectIds", "selectedProjectId"}));
  EXPECT_FALSE(repository.contains("icon") || repository.contains("vaultIds"));

  // The next change drops the mark; a second store over the file reads what the first holds.
  store.setShowDotfiles(true);
  EXPECT_FALSE(workspacetest::fileObject(workspacesFile()).contains("migratedFromCockpit"));
  const WorkspaceStore second(workspacesFile());
  EXPECT_EQ(second.workspaces(), store.workspaces());
  EXPECT_EQ(second.activeId(), store.activeId());
  EXPECT_TRUE(told.isEmpty());
}

TEST_F(WorkspaceFileTest, MigrationSkipsRepositoriesWhenGitCannotRun) {
  const workspacetest::RepoWithWorktrees repo(git);
  const QString plain = git.path(QStringLiteral("notes"));
  QDir().mkpath(plain);
  workspacetest::writeCockpitCards({repo.main, plain});
  GitWorktrees::setGitPath(git.path(QStringLiteral("no-such-git")));

  const WorkspaceStore store(workspacesFile());
  ASSERT_EQ(store.workspaces().size(), 1);
  EXPECT_TRUE(store.workspaces().first().projects.isEmpty());
  EXPECT_EQ(store.workspaces().first().selectedProjectId, std::nullopt);
  EXPECT_EQ(workspacetest::fileObject(workspacesFile()).value("migratedFromCockpit"), QJsonValue(true));
}

TEST_F(WorkspaceFileTest, UnreadableFilesAreSetAsideWholeAndReplacedByTheMigration) {
  const QString plain = git.path(QStringLiteral("notes"));
  QDir().mkpath(plain);
  workspacetest::writeCockpitCards({plain});
  const QByteArray project = R"({"id":"P","name":"p","repoRoot":")" + plain.toUtf8() + R"(","isFolderOnly":true})";
  const QByteArray valid = R"({"workspaces":[{"id":"W1","name":"kept","projects":[)" + project +
                           R"(],"pinnedRepoRoots":[],"collapsedProjectIds":[]},)";
  const struct {
    const char* fault;
    QByteArray bytes;
  } cases[] = {
      {"a project without isFolderOnly",
       valid + R"({"id":"W2","name":"n","projects":[{"id":"Q","name":"q","repoRoot":"/"}],"pinnedRepoRoots":[],"collapsedProjectIds":[]}]})"},
      {"a focused session that is no UUID",
       valid + R"({"id":"W2","name":"n","projects":[],"pinnedRepoRoots":[],"collapsedProjectIds":[],"focusedSessionId":"abc"}]})"},
      {"a top-level array", "[" + valid.chopped(1) + "]"},
      {"truncated JSON", valid.left(valid.size() / 2)},
      {"an empty file", ""},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fault);
    // Each case in a folder of its own: the user is told once per file and run.
    const QString folder = git.path(QStringLiteral("case%1").arg(++n));
    const QString path = folder + QStringLiteral("/workspaces.json");
    told.clear();
    ASSERT_TRUE(testenv::writeFile(path, c.bytes));

    const WorkspaceStore store(path);
    const QStringList copies = asideCopies(folder);
    ASSERT_EQ(copies.size(), 1);
    EXPECT_EQ(testenv::readFile(folder + QLatin1Char('/') + copies.first()), c.bytes);
    ASSERT_EQ(told.size(), 1);
    EXPECT_EQ(told.first().first, path);
    // The migration's result, not the file's good workspace.
    const QJsonObject written = workspacetest::fileObject(path);
    EXPECT_EQ(written.value("migratedFromCockpit"), QJsonValue(true));
    EXPECT_EQ(workspacetest::firstWorkspace(written).value("name").toString(), "Default");
    EXPECT_EQ(workspacetest::firstWorkspace(written).value("projects").toArray().first().toObject().value("repoRoot").toString(), plain);
  }
}

TEST_F(WorkspaceFileTest, AnEmptyListIsReplacedWithoutACopy) {
  ASSERT_TRUE(testenv::writeFile(workspacesFile(), R"({"workspaces":[]})"));
  const WorkspaceStore store(workspacesFile());
  EXPECT_TRUE(asideCopies().isEmpty());
  EXPECT_TRUE(told.isEmpty());
  ASSERT_EQ(store.workspaces().size(), 1);
  EXPECT_EQ(workspacetest::fileObject(workspacesFile()).value("migratedFromCockpit"), QJsonValue(true));
}

// Run as an unprivileged user over a state folder it may read but not change: the damaged file
// cannot be moved aside, so the tool works from the migration and never writes over it.
TEST_F(WorkspaceFileTest, AFileThatCannotBeSetAsideIsNeverWritten) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to start the tool as another user";
  QTemporaryDir base(QDir::tempPath() + QStringLiteral("/ambrel-locked-XXXXXX"));
  const QString home = base.path() + QStringLiteral("/home");
  const QString path = home + QStringLiteral("/.ambrel/workspaces.json");
  const QString plain = home + QStringLiteral("/plain");
  QDir().mkpath(plain);
  ASSERT_TRUE(testenv::writeFile(path, "{broken"));
  const auto readable = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup |
                        QFile::ReadOther | QFile::ExeOther;
  for (const QString& folder : {base.path(), home, home + QStringLiteral("/.ambrel"), plain})
    QFile::setPermissions(folder, readable);
  QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther);

  QProcess tool;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("HOME"), home);
  tool.setProcessEnvironment(env);
  tool.start(QStringLiteral("setpriv"), {"--reuid=65534", "--regid=65534", "--clear-groups",
                                         testenv::binary(QStringLiteral("workspaces")), "add", plain});
  ASSERT_TRUE(tool.waitForFinished(60000));
  const QString output = QString::fromUtf8(tool.readAllStandardOutput());
  EXPECT_EQ(tool.exitCode(), 0) << output.toStdString() << tool.readAllStandardError().toStdString();
  EXPECT_TRUE(output.contains(plain + QStringLiteral("  [folder]"))) << output.toStdString();
  EXPECT_EQ(testenv::readFile(path), QByteArray("{broken"));
  EXPECT_TRUE(asideCopies(home + QStringLiteral("/.ambrel")).isEmpty());
}

TEST_F(WorkspaceFileTest, AFailedWriteKeepsTheChangeInMemory) {
  const QString regular = git.path(QStringLiteral("regular"));
  ASSERT_TRUE(testenv::writeFile(regular, "x"));
  WorkspaceStore::setFileOverride(regular + QStringLiteral("/workspaces.json"));
  WorkspaceStore store;
  EXPECT_EQ(WorkspaceStore::file(), regular + QStringLiteral("/workspaces.json"));
  const AppWorkspace created = store.createWorkspace(QStringLiteral("second"));
  EXPECT_EQ(store.workspaces().size(), 2);
  EXPECT_EQ(store.activeId(), created.id);
  EXPECT_EQ(testenv::readFile(regular), QByteArray("x"));
}

TEST_F(WorkspaceFileTest, LoadPrunesDeletedFoldersAndMovesTheSelection) {
  const QString kept = git.path(QStringLiteral("kept"));
  const QString gone = git.path(QStringLiteral("gone"));
  QDir().mkpath(kept);
  AppWorkspace pruned{.id = "W1", .name = "one"};
  pruned.projects = {WorkspaceProject{.id = "GONE", .repoRoot = gone, .name = "gone"},
                     WorkspaceProject{.id = "KEPT", .repoRoot = kept, .name = "kept", .isFolderOnly = true}};
  pruned.pinnedRepoRoots = {gone, kept};
  pruned.selectedProjectId = "GONE";
  pruned.selectedWorktreePath = gone;
  pruned.explorerProjectId = "GONE";
  pruned.collapsedProjectIds = {"GONE"};
  AppWorkspace untouched{.id = "W2", .name = "two"};
  untouched.projects = {WorkspaceProject{.id = "K2", .repoRoot = kept, .name = "kept"}};
  untouched.selectedProjectId = "K2";
  untouched.selectedWorktreePath = kept;
  untouched.explorerProjectId = "NEVER";
  ASSERT_TRUE(testenv::writeFile(workspacesFile(), WorkspaceFile::encode({{pruned, untouched}, std::nullopt, std::nullopt})));

  const WorkspaceStore store(workspacesFile());
  ASSERT_EQ(store.workspaces().size(), 2);
  const AppWorkspace& first = store.workspaces()[0];
  EXPECT_EQ(first.projects.size(), 1);
  EXPECT_EQ(first.pinnedRepoRoots, QStringList{kept});
  EXPECT_EQ(first.selectedProjectId, "KEPT");
  EXPECT_EQ(first.selectedWorktreePath, std::nullopt);
  EXPECT_EQ(first.explorerProjectId, "KEPT");
  EXPECT_EQ(first.collapsedProjectIds, QStringList{"GONE"});
  const AppWorkspace& second = store.workspaces()[1];
  EXPECT_EQ(second.selectedWorktreePath, kept);
  EXPECT_EQ(second.explorerProjectId, "K2");  // follows the selection
  // No activeId in the file: the first workspace; nothing written at load.
  EXPECT_EQ(store.activeId(), "W1");
  EXPECT_EQ(store.active()->id, "W1");
  EXPECT_EQ(WorkspaceFile::decode(testenv::readFile(workspacesFile()))->workspaces[0].projects.size(), 2);
}

TEST_F(WorkspaceFileTest, AnUnknownActiveIdIsKeptAndChangesLandInTheFirstWorkspace) {
  AppWorkspace one{.id = "W1", .name = "one"};
  AppWorkspace two{.id = "W2", .name = "two"};
  ASSERT_TRUE(testenv::writeFile(workspacesFile(), WorkspaceFile::encode({{one, two}, QString("NONE"), std::nullopt})));
  WorkspaceStore store(workspacesFile());
  EXPECT_EQ(store.activeId(), "NONE");
  store.setShowDotfiles(true);
  const auto file = WorkspaceFile::decode(testenv::readFile(workspacesFile()));
  ASSERT_TRUE(file);
  EXPECT_EQ(file->activeId, "NONE");
  EXPECT_EQ(file->workspaces[0].showDotfiles, true);
  EXPECT_EQ(file->workspaces[1].showDotfiles, std::nullopt);
}

TEST_F(WorkspaceFileTest, DecodingIsStrictAboutTypesAndLenientAboutUnknownKeys) {
  const QByteArray base = R"({"id":"W","name":"n","projects":[],"pinnedRepoRoots":[],"collapsedProjectIds":[])";
  const struct {
    const char* extra;
    bool accepted;
  } cases[] = {
      {"", true},
      {R"(,"unknown":{"x":1})", true},
      {R"(,"selectedProjectId":null)", true},
      {R"(,"focusedSessionId":"6f1c2a9e-1b2c-4d3e-8f90-a1b2c3d4e5f6")", true},
      {R"(,"focusedSessionId":"{6f1c2a9e-1b2c-4d3e-8f90-a1b2c3d4e5f6}")", false},
      {R"(,"focusedSessionId":"6f1c2a9e1b2c4d3e8f90a1b2c3d4e5f6")", false},
      {R"(,"showDotfiles":"yes")", false},
      {R"(,"worktreeAliases":{"k":1})", false},
      {R"(,"navigatorWorktreeOrder":{"p":["/a",2]})", false},
      {R"(,"expandedWorktreeKeys":"k")", false},
      {R"(,"name":null)", false},
      {R"(,"selectedWorktreePath":"\ud800")", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.extra);
    const QByteArray bytes = R"({"workspaces":[)" + base + c.extra + "}]}";
    EXPECT_EQ(WorkspaceFile::decode(bytes).has_value(), c.accepted);
  }
  const auto read = WorkspaceFile::decode(R"({"workspaces":[)" + base +
                                          R"(,"focusedSessionId":"6f1c2a9e-1b2c-4d3e-8f90-a1b2c3d4e5f6"}]})");
  ASSERT_TRUE(read);
  EXPECT_TRUE(WorkspaceFile::encode(*read).contains("\"6F1C2A9E-1B2C-4D3E-8F90-A1B2C3D4E5F6\""));
}

TEST_F(WorkspaceFileTest, TheTestHostWritesItsScratchFile) {
  qputenv("AMBREL_TEST_HOST", "1");
  const QString scratch = WorkspaceStore::file();
  qunsetenv("AMBREL_TEST_HOST");
  QFile::remove(scratch);
  EXPECT_TRUE(scratch.endsWith(QStringLiteral("/workspaces.json")) && scratch.contains(QStringLiteral("ambrel-tests-")));
  qputenv("AMBREL_TEST_HOST", "1");
  { const WorkspaceStore store; }
  qunsetenv("AMBREL_TEST_HOST");
  EXPECT_EQ(workspacetest::firstWorkspace(workspacetest::fileObject(scratch)).value("name").toString(), "Default");
  EXPECT_FALSE(QFile::exists(workspacesFile()));
  QFile::remove(scratch);
}
