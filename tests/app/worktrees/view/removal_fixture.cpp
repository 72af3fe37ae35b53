#include "removal_fixture.h"

#include <QFile>
#include <QSettings>

#include "worktrees/repo_queries.h"
#include "worktrees/worktree_changes.h"
#include "worktrees/worktree_hook_settings.h"
#include "worktrees/worktree_ledger.h"
#include "kit/paths.h"

void RemovalFixture::SetUp() {
  QCoreApplication::setOrganizationName(QStringLiteral("Ambrel"));
  QCoreApplication::setApplicationName(QStringLiteral("ambrel"));
  StoreFixture::SetUp();
  setEnv("SHELL", QByteArray("/bin/bash"));
  QSettings().clear();
  main = repos.makeRepo(QStringLiteral("src/app"));
  marker = repos.path(QStringLiteral("marker.txt"));
  store = makeStore();
  window = std::make_unique<QWidget>();
  window->resize(640, 480);
  window->show();
  modifier = std::make_unique<WorktreeRemoveConfirmationModifier>(window.get(), store->registry(), store->live());
  modifier->onRemoved = [this] { ++removedCalls; };
  modifier->onRevealSession = [this](const QUuid& id) { revealed << id; };
  ASSERT_TRUE(toasts.drain());
}

void RemovalFixture::TearDown() {
  modifier.reset();
  window.reset();
  store.reset();
  StoreFixture::TearDown();
}

QString RemovalFixture::addWorktree(const QString& branch) {
  const QString destination = GitWorktrees::worktreeDestination(main, branch);
  repos.git(main, {QStringLiteral("worktree"), QStringLiteral("add"), QStringLiteral("-q"), destination,
                   QStringLiteral("-b"), branch, QStringLiteral("main")});
  WorktreeLedger::shared().record(destination, QStringLiteral("main"), branch);
  return destination;
}

RepoGroup::Row RemovalFixture::row(const QString& path) const {
  RepoGroup::Row row;
  const RepoProbe probe = GitWorktrees::probe(main);
  EXPECT_NE(probe.repo(), nullptr);
  if (!probe.repo()) return row;
  for (const GitWorktree& tree : probe.repo()->worktrees)
    if (tree.path == Paths::canonical(path)) row.tree = tree;
  if (row.tree.path.isEmpty()) row.tree.path = path;  // git no longer lists it
  row.origin = WorktreeLedger::shared().origin(path);
  if (QFileInfo(path).isDir()) row.status = GitWorktrees::status(path, QStringLiteral("main"));
  return row;
}

QString RemovalFixture::markerScript(const QString& word) const {
  return QStringLiteral("echo \"$AMBREL_ROOT_PATH|$AMBREL_WORKTREE_PATH|$AMBREL_WORKSPACE_NAME|$PWD\" >> '%1'\n"
                        "echo %2 >> '%1'")
      .arg(marker, word);
}

void RemovalFixture::setLocalArchive(const QString& script) const {
  WorktreeHookSettings::save(WorktreeHookBundle{QString(), script, false}, WorktreeHookSaveScope::repository, main);
}

void RemovalFixture::setSharedArchive(const QString& script) const {
  QString indented = script;
  indented.replace(QLatin1Char('\n'), QStringLiteral("\n  "));
  GitFixture::write(main + QStringLiteral("/ambrel.yaml"), ("archive: |\n  " + indented + "\n").toUtf8());
}

QStringList RemovalFixture::markerLines() const {
  return QString::fromUtf8(testenv::readFile(marker)).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

QStringList RemovalFixture::listedWorktrees() const {
  QStringList paths;
  for (const QString& line : repos.git(main, {QStringLiteral("worktree"), QStringLiteral("list"), QStringLiteral("--porcelain")})
                                 .split(QLatin1Char('\n')))
    if (line.startsWith(QLatin1String("worktree "))) paths << line.mid(9);
  return paths;
}

bool RemovalFixture::branchExists(const QString& name) const {
  return !repos.git(main, {QStringLiteral("branch"), QStringLiteral("--list"), name}).trimmed().isEmpty();
}

void RemovalFixture::ask(const QString& path, bool withBranch) {
  modifier->setRequest(WorktreeRemovalSupport::makeRequest(row(path), main, store->registry(), store->live(), withBranch));
}

QAbstractButton* RemovalFixture::button(const QString& text) const {
  if (!modifier->dialog()) return nullptr;
  for (QAbstractButton* candidate : modifier->buttons())
    if (candidate->text() == text) return candidate;
  return nullptr;
}

QStringList RemovalFixture::buttonTexts() const {
  QStringList texts;
  if (!modifier->dialog()) return texts;
  for (QAbstractButton* candidate : modifier->buttons()) texts << candidate->text();
  EXPECT_EQ(texts.size(), modifier->dialog()->buttons().size());
  return texts;
}

bool RemovalFixture::press(const QString& text) {
  QAbstractButton* target = button(text);
  if (!target) {
    ADD_FAILURE() << "no button " << text.toStdString() << " among " << buttonTexts().join(", ").toStdString();
    return false;
  }
  const QString path = modifier->request() ? modifier->request()->row.tree.path : QString();
  target->click();
  return waitForRemoval(path);
}

bool RemovalFixture::waitForRemoval(const QString& path) const {
  return testenv::waitUntil([&] { return !WorktreeRemovalSupport::removing(path); }, kGitWorkWait);
}

bool RemovalFixture::toastContaining(const QString& part) const {
  return testenv::waitUntil([&] {
    for (const QString& message : toasts.messages())
      if (message.contains(part)) return true;
    return false;
  }, std::chrono::seconds(40));
}
