// The git actions of the source-control list: stage, unstage, discard and commit, each on the
// worktree shown when it was asked for.
#include <QFileInfo>

#include "kit/localization_manager.h"
#include "kit/text/native_name.h"
#include "scm/commit_failure.h"
#include "scm/file_tree_store.h"
#include "scm/git_actions.h"
#include "scm/source_control_panel_model.h"
#include "worktrees/workspace_store.h"
#include "worktrees/worktree_store.h"

namespace {

// The success text of an action on `paths`: the one path, or their count.
QString successText(const QString& fileKey, const QString& batchKey, const QStringList& paths) {
  return paths.size() == 1 ? localized(fileKey).arg(NativeName::display(paths.first()))
                           : localized(batchKey).arg(paths.size());
}

}  // namespace

std::optional<QString> SourceControlPanelModel::settingsRoot() const {
  if (auto root = repoMainRoot()) return root;
  if (shownWorktree_ && QFileInfo(*shownWorktree_ + QStringLiteral("/.git")).isDir()) return shownWorktree_;
  return std::nullopt;
}

void SourceControlPanelModel::setWorktrees(WorktreeStore* worktrees) { worktrees_ = worktrees; }

QString SourceControlPanelModel::commitMessage() const {
  return shownWorktree_ ? commitMessages_.value(FileTreeStore::worktreeKey(*shownWorktree_)) : QString();
}

void SourceControlPanelModel::setCommitMessage(const QString& message) {
  if (shownWorktree_) setCommitMessage(message, *shownWorktree_);
}

void SourceControlPanelModel::setCommitMessage(const QString& message, const QString& worktreePath) {
  const QString key = FileTreeStore::worktreeKey(worktreePath);
  if (message == commitMessages_.value(key)) return;
  if (message.isEmpty()) commitMessages_.remove(key);
  else commitMessages_.insert(key, message);
  if (shownWorktree_ && FileTreeStore::worktreeKey(*shownWorktree_) == key) Q_EMIT commitMessageChanged();
}

std::optional<QString> SourceControlPanelModel::commitFailure() const {
  if (!shownWorktree_) return std::nullopt;
  const auto it = commitFailures_.constFind(FileTreeStore::worktreeKey(*shownWorktree_));
  if (it == commitFailures_.cend()) return std::nullopt;
  return *it;
}

std::optional<QString> SourceControlPanelModel::commitBlocker() const {
  if (!shownWorktree_ || busy() || showsPlainFolder() || commitMessage().trimmed().isEmpty()) return std::nullopt;
  if (rowsOf(SourceControlArea::staged)) return std::nullopt;  // git tells what else stops it
  return rowsOf(SourceControlArea::conflicts) ? QStringLiteral("Source Control Commit Blocked Conflicts")
                                              : QStringLiteral("Source Control Commit Blocked Nothing Staged");
}

QStringList SourceControlPanelModel::actionPaths(const QStringList& relativePaths) const {
  QStringList paths;
  for (const QString& path : relativePaths) {
    if (!paths.contains(path)) paths.append(path);
    // git takes a rename apart into its two names: acting on the new one alone would leave the
    // old one's deletion behind (staged, or in the working tree).
    const GitFileStatus* found = status(path);
    if (found && found->isRename() && !paths.contains(found->originalPath)) paths.append(found->originalPath);
  }
  return paths;
}

void SourceControlPanelModel::toast(const QString& text, Toaster::Style style) const {
  if (onToast) onToast(text, style);
}

void SourceControlPanelModel::runGit(std::function<GitWorktrees::Output()> run, std::optional<QString> success,
                                     bool clearSelectionAfter, std::function<void(const GitWorktrees::Output&)> after,
                                     FailureTold failureTold) {
  // One git at a time on the index: a second one would fail on git's index lock.
  if (!shownWorktree_ || busy()) return;
  const QString worktree = *shownWorktree_;
  ++runsInFlight_;
  Q_EMIT busyChanged();
  GitWorktrees::offload(this, std::move(run),
                        [this, worktree, success = std::move(success), clearSelectionAfter, after = std::move(after),
                         failureTold](GitWorktrees::Output result) {
                          --runsInFlight_;
                          Q_EMIT busyChanged();
                          const bool succeeded = result.status == 0;
                          if (!succeeded) {
                            if (failureTold == FailureTold::byToast)
                              toast(result.err.isEmpty() ? localized(QStringLiteral("Source Control Git Error")) : result.err,
                                    Toaster::Style::error);
                          } else {
                            if (success) toast(*success, Toaster::Style::success);
                            if (clearSelectionAfter) clearSelection();
                            if (store_) store_->refreshGitStatus(worktree);
                            if (worktrees_ && workspace_) worktrees_->refresh(workspace_->discoverySeeds(), true);
                          }
                          if (after) after(result);
                          Q_EMIT gitActionFinished(succeeded);
                        });
}

void SourceControlPanelModel::runOnPaths(const QStringList& paths, GitWorktrees::Output (*command)(const QStringList&, const QString&),
                                         const QString& fileKey, const QString& batchKey) {
  if (!shownWorktree_ || paths.isEmpty()) return;
  const QString worktree = *shownWorktree_;
  // The toast tells the rows acted on; git is handed every path they stand for.
  runGit([gitPaths = actionPaths(paths), worktree, command] { return command(gitPaths, worktree); },
         successText(fileKey, batchKey, paths), true);
}

void SourceControlPanelModel::runStage(const QStringList& paths) {
  runOnPaths(paths, &GitWorktrees::stageAll, QStringLiteral("Source Control Staged File"),
             QStringLiteral("Source Control Staged Batch"));
}

void SourceControlPanelModel::runUnstage(const QStringList& paths, bool confirmed) {
  if (!confirmed) return requestUnstage(paths);
  runOnPaths(paths, &GitWorktrees::unstage, QStringLiteral("Source Control Unstaged File"),
             QStringLiteral("Source Control Unstaged Batch"));
}

void SourceControlPanelModel::runDiscard(const QStringList& paths, bool confirmed) {
  if (!confirmed) return requestDiscard(paths);
  runOnPaths(paths, &GitWorktrees::discard, QStringLiteral("Source Control Discarded File"),
             QStringLiteral("Source Control Discarded Batch"));
}

void SourceControlPanelModel::runCommit() {
  if (!shownWorktree_) return;
  const QString message = commitMessage().trimmed();
  if (message.isEmpty()) return;
  if (busy()) return;
  const QString worktree = *shownWorktree_;
  setCommitFailure(worktree, std::nullopt);
  runGit(
      [message, worktree] { return GitWorktrees::commit(message, worktree); },
      localized(QStringLiteral("Source Control Committed")), false,
      [this, message, worktree](const GitWorktrees::Output& result) {
        if (result.status != 0) {
          // Kept with the worktree the commit was asked in, whole (git's reasons run over several
          // lines): shown there, now or when the user comes back to it.
          setCommitFailure(worktree, CommitFailure::reason(result.err));
          return;
        }
        // A message typed while the commit ran stays.
        if (commitMessages_.value(FileTreeStore::worktreeKey(worktree)).trimmed() == message)
          setCommitMessage(QString(), worktree);
      },
      FailureTold::byCaller);
}

void SourceControlPanelModel::setCommitFailure(const QString& worktreePath, const std::optional<QString>& failure) {
  const QString key = FileTreeStore::worktreeKey(worktreePath);
  const auto old = commitFailures_.constFind(key);
  if (failure ? old != commitFailures_.cend() && *old == *failure : old == commitFailures_.cend()) return;
  if (failure) commitFailures_.insert(key, *failure);
  else commitFailures_.remove(key);
  if (shownWorktree_ && FileTreeStore::worktreeKey(*shownWorktree_) == key) Q_EMIT commitFailureChanged();
}
