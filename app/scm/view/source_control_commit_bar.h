// The commit bar under the source-control header: the message editor, bound to the panel's
// commit message (its placeholder shows while the message is exactly empty), the selection
// toolbar while files are selected, and the buttons: Stage All (the changed and untracked
// files), Commit (enabled, and the prominent one, while a commit can be made) and the pull-request
// button (disabled without `gh`, its help saying so; looked for again at each refresh). All are disabled while a git action runs.
// Under the buttons, while a typed message cannot be committed, why (nothing staged, conflicts
// left); and while the model holds one, why the last commit of the shown worktree failed
// (secrets taken out).
#pragma once

#include <QWidget>
#include <functional>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class SourceControlPanelModel;
class SourceControlSelectionToolbar;

class SourceControlCommitBar : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kEditorMinHeight = 48;
  static constexpr int kEditorMaxHeight = 72;

  explicit SourceControlCommitBar(SourceControlPanelModel* model, QWidget* parent = nullptr);

  QPlainTextEdit* editor() const { return editor_; }
  QPushButton* commitButton() const { return commit_; }
  QPushButton* stageAllButton() const { return stageAll_; }
  QPushButton* pullRequestButton() const { return pullRequest_; }
  SourceControlSelectionToolbar* selectionToolbar() const { return toolbar_; }
  QLabel* failureText() const { return failure_; }
  QLabel* blockerText() const { return blocker_; }
  std::function<void()> onPullRequest;

 private:
  // The message field's colours for the appearance in force.
  void colourEditor();
  void refreshControls();
  void fitEditorHeight();
  void showFailure();

  SourceControlPanelModel* model_;
  QPlainTextEdit* editor_;
  QPushButton* commit_;
  QPushButton* stageAll_;
  QPushButton* pullRequest_;
  SourceControlSelectionToolbar* toolbar_;
  QLabel* blocker_;
  QLabel* failure_;
};
