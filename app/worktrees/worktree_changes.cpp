#include "worktrees/worktree_changes.h"

#include <QDir>
#include <QFileInfo>

#include "worktrees/git_tool_runner.h"
#include "worktrees/git_write_queue.h"
#include "worktrees/repo_queries.h"
#include "kit/paths.h"

namespace GitWorktrees {
namespace {

GitFailure changeFailure(GitFailure::Kind kind, const QString& payload = {}) { return GitFailure{kind, payload}; }

// -2 is a time-out only when the deadline ended git; a crash says what ended it.
GitFailure failureOf(const Output& output) {
  if (output.status == kEnded && output.timedOut) return changeFailure(GitFailure::Kind::timedOut);
  return changeFailure(GitFailure::Kind::git, output.message());
}

bool hasBranch(const GitRepo& repo, const QString& name) {
  for (const GitBranch& branch : repo.branches)
    if (branch.name == name) return true;
  return false;
}

MaterializeResult addWorktree(const GitRepo& repo, const QString& branch, const QStringList& args) {
  const QString destination = worktreeDestination(repo.mainRoot, branch);
  if (pathOccupied(destination)) {
    const QString resolved = Paths::canonical(destination);
    for (const GitWorktree& tree : repo.worktrees)
      if (tree.path == resolved && tree.branch == branch) return MaterializedWorktree{resolved, false};
    return changeFailure(GitFailure::Kind::destinationOccupied, destination);
  }
  const Output added = runGit(repo.mainRoot, QStringList{QStringLiteral("worktree"), QStringLiteral("add"), destination} + args,
                              kChangeDeadline);
  if (added.status != 0) return failureOf(added);
  return MaterializedWorktree{destination, true};
}

MaterializeResult materializeNow(const WorktreeIntent& intent) {
  if (!isAvailable()) return changeFailure(GitFailure::Kind::unavailable);
  const RepoProbe probed = probe(intent.mainRoot);
  const GitRepo* repo = probed.repo();
  if (!repo) return changeFailure(GitFailure::Kind::notARepository, intent.mainRoot);
  if (intent.kind == WorktreeIntent::Kind::newBranch) {
    if (!validateBranchName(intent.branch)) return changeFailure(GitFailure::Kind::invalidBranchName, intent.branch);
    if (hasBranch(*repo, intent.branch)) return changeFailure(GitFailure::Kind::branchExists, intent.branch);
    return addWorktree(*repo, intent.branch, {QStringLiteral("-b"), intent.branch, intent.base});
  }
  for (const GitBranch& branch : repo->branches)
    if (branch.name == intent.branch && branch.checkedOutAt) return MaterializedWorktree{*branch.checkedOutAt, false};
  return addWorktree(*repo, intent.branch, {intent.branch});
}

// A reference that git would read as an option never reaches it.
std::optional<GitFailure> optionLikeReference(const WorktreeIntent& intent) {
  for (const QString& reference : {intent.branch, intent.base})
    if (looksLikeOption(reference)) return changeFailure(GitFailure::Kind::invalidBranchName, reference);
  return std::nullopt;
}

}  // namespace

bool pathOccupied(const QString& path) {
  const QFileInfo info(path);
  return info.exists() || info.isSymLink();
}

QString worktreeContainer(const QString& mainRoot) {
  const QFileInfo main(Paths::canonical(mainRoot));
  return QDir(main.path()).filePath(main.fileName() + QStringLiteral("-worktrees"));
}

QString worktreeDestination(const QString& mainRoot, const QString& branch) {
  QString leaf = branch;
  leaf.replace(QLatin1Char('/'), QLatin1Char('-'));
  return worktreeContainer(mainRoot) + QLatin1Char('/') + leaf;
}

void materialize(const WorktreeIntent& intent, QObject* context, std::function<void(MaterializeResult)> done) {
  if (const auto refused = optionLikeReference(intent)) {
    GitWorktrees::deliverToMainThread(context, [done, failed = *refused] { done(failed); });
    return;
  }
  GitWriteQueue::shared().serialize(intent.mainRoot, context, [intent] { return materializeNow(intent); },
                                    std::move(done));
}

void remove(const QString& path, const QString& mainRoot, bool force, QObject* context,
            std::function<void(ChangeResult)> done) {
  GitWriteQueue::shared().serialize(
      mainRoot, context,
      [path, mainRoot, force]() -> ChangeResult {
        QStringList args{QStringLiteral("worktree"), QStringLiteral("remove")};
        if (force) args << QStringLiteral("--force");
        args << path;
        const Output removed = runGit(mainRoot, args, kChangeDeadline);
        if (removed.status != 0) return failureOf(removed);
        return std::nullopt;
      },
      std::move(done));
}

void deleteBranch(const QString& name, const QString& mainRoot, QObject* context,
                  std::function<void(ChangeResult)> done) {
  if (looksLikeOption(name)) {
    GitWorktrees::deliverToMainThread(context, [done, name] { done(changeFailure(GitFailure::Kind::invalidBranchName, name)); });
    return;
  }
  GitWriteQueue::shared().serialize(
      mainRoot, context,
      [name, mainRoot]() -> ChangeResult {
        const Output deleted = runGit(mainRoot, {QStringLiteral("branch"), QStringLiteral("-d"), name});
        if (deleted.status != 0) return changeFailure(GitFailure::Kind::git, deleted.message());
        return std::nullopt;
      },
      std::move(done));
}

}  // namespace GitWorktrees
