#include "scm/commit_message/commit_message_generator.h"

#include "kit/localization_manager.h"
#include "scm/commit_message/on_device_model.h"
#include "scm/source_control_panel_model.h"
#include "worktrees/git_tool_runner.h"

CommitMessageGenerator::CommitMessageGenerator(SourceControlPanelModel* model, QObject* parent)
    : QObject(parent), model_(model) {
  run = [](const CommitMessageRequest& request) { return CommitMessageGeneration::run(request, &OnDeviceModel::system()); };
}

void CommitMessageGenerator::generate() {
  if (!model_ || !model_->shownWorktree() || generating_) return;
  const QList<GitFileStatus> staged = model_->rows(SourceControlArea::staged);
  if (staged.isEmpty()) return;
  generating_ = true;
  Q_EMIT generatingChanged();
  const QString worktree = *model_->shownWorktree();
  const CommitMessageRequest request = CommitMessageGeneration::request(worktree, model_->settingsRoot(), staged);
  GitWorktrees::offload(
      this, [request, run = run] { return run(request); },
      [this, worktree](CommitMessageAI::Outcome outcome) {
        generating_ = false;
        Q_EMIT generatingChanged();
        bool applied = false;
        if (!model_) {
        } else if (!outcome.succeeded) {
          model_->toast(outcome.text, Toaster::Style::error);
        } else if (model_->shownWorktree() != worktree) {
          // A message about one worktree must not be committed into another.
          model_->toast(localized(QStringLiteral("Source Control AI Result Dropped")), Toaster::Style::info);
        } else {
          model_->setCommitMessage(outcome.text);
          applied = true;
        }
        Q_EMIT finished(applied);
      });
}
