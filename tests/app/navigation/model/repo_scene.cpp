#include "repo_scene.h"

#include <QDir>
#include <QFile>

#include "support/test_env.h"
#include "worktrees/repo_identity.h"

namespace {

bool measured(const WorktreeStore& store) {
  return !store.loading() && store.checkedAt() && store.measuring().isEmpty() && store.sizing().isEmpty();
}

QString kindName(NavigatorRowKind kind) {
  switch (kind) {
    case NavigatorRowKind::favoriteItem: return QStringLiteral("fav");
    case NavigatorRowKind::projectHeader: return QStringLiteral("proj");
    case NavigatorRowKind::worktree: return QStringLiteral("wt");
    case NavigatorRowKind::sessionChild: return QStringLiteral("sess");
    case NavigatorRowKind::workdirChild: return QStringLiteral("shell");
    case NavigatorRowKind::terminalChild: return QStringLiteral("term");
    case NavigatorRowKind::mergedSectionHeader: return QStringLiteral("merged");
    case NavigatorRowKind::team: return QStringLiteral("team");
    case NavigatorRowKind::teamMember: return QStringLiteral("member");
  }
  return {};
}

}  // namespace

RepoScene::RepoScene() {
  WorktreeLedger::setFileOverride(git.path(QStringLiteral("ledger.json")));
  ledger = std::make_unique<WorktreeLedger>();
  worktrees = std::make_unique<WorktreeStore>(ledger.get());
  workspaces = std::make_unique<WorkspaceStore>(testenv::home() + QStringLiteral("/scene/workspaces.json"));
}

RepoScene::~RepoScene() { WorktreeLedger::setFileOverride(std::nullopt); }

bool RepoScene::build() {
  const QString repo = git.makeRepo(QStringLiteral("demo"));
  git.git(repo, {"branch", "base10"});
  for (const char* name : {"wt-9", "wt-10", "merged", "gone"})
    git.git(repo, {"worktree", "add", "-q", "-b", name, wt(QString::fromLatin1(name))});
  git.git(repo, {"worktree", "add", "-q", "--detach", wt(QStringLiteral("detached"))});
  git.commit(wt(QStringLiteral("wt-9")), QStringLiteral("nine"), QStringLiteral("nine"));
  git.commit(wt(QStringLiteral("wt-10")), QStringLiteral("ten"), QStringLiteral("ten"));
  git.git(wt(QStringLiteral("wt-9")), {"branch", "--set-upstream-to=main"});
  git.git(wt(QStringLiteral("wt-10")), {"branch", "--set-upstream-to=main"});
  ledger->record(wt(QStringLiteral("wt-10")), QStringLiteral("base10"), QStringLiteral("wt-10"));
  QDir(wt(QStringLiteral("gone"))).removeRecursively();
  if (!QFile::link(repo, demoLink()) || !QFile::link(wt(QStringLiteral("wt-9")), wt9Link())) return false;

  worktrees->refresh({repo}, true);
  if (!testenv::waitUntil([&] { return measured(*worktrees) && !worktrees->repos().isEmpty(); }, kGitWorkWait))
    return false;
  // The identity cache answers with the folder itself until its own probe has landed.
  const QString identity = worktrees->repos().first().identity;
  return testenv::waitUntil(
      [&] {
        return RepoIdentity::shared().key(repo) == identity && RepoIdentity::shared().key(demoLink()) == identity;
      },
      kGitWorkWait);
}

QString describe(const NavigatorRow& row) {
  QString line = QString::number(row.depth) + u' ' + kindName(row.kind) + u' ' + row.title;
  if (row.isSelected) line += QStringLiteral(" *");
  if (row.childCount) line += QStringLiteral(" n=") + QString::number(row.childCount);
  return line;
}

QStringList describe(const QList<NavigatorRow>& rows) {
  QStringList lines;
  for (const NavigatorRow& row : rows) lines << describe(row);
  return lines;
}
