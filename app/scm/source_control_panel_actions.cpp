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

void SourceControlPanelModel::setCommitMessage(const QString& message) {
  if (message == commitMessage_) return;
  commitMessage_ = message;
  Q_EMIT commitMessageChanged();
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
  runGit([paths, worktree, command] { return command(paths, worktree); }, successText(fileKey, batchKey, paths), true);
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
  const QString message = commitMessage_.trimmed();
  if (message.isEmpty()) return;
  if (busy()) return;
  const QString worktree = *shownWorktree_;
  setCommitFailure(std::nullopt);
  runGit(
      [message, worktree] { return GitWorktrees::commit(message, worktree); },
      localized(QStringLiteral("Source Control Committed")), false,
      [this, message, worktree](const GitWorktrees::Output& result) {
        if (result.status != 0) {
          // Told where the commit was asked for, whole: git's reasons run over several lines.
          if (shownWorktree_ == worktree) setCommitFailure(CommitFailure::reason(result.err));
          return;
        }
        // A message typed while the commit ran stays.
        if (commitMessage_.trimmed() == message) setCommitMessage(QString());
      },
      FailureTold::byCaller);
}

void SourceControlPanelModel::setCommitFailure(const std::optional<QString>& failure) {
  if (failure == commitFailure_) return;
  commitFailure_ = failure;
  Q_EMIT commitFailureChanged();
}
