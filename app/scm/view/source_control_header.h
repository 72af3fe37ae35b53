// The source-control panel's header: a row with its title, a progress bar while a git action runs, the
// commit-message generate button (disabled while busy, without a worktree or with nothing
// staged; its settings half asks the panel to open the settings sheet), the worktree diff button
// (disabled while busy, without a worktree or without changes), the session-edits button (only
// while the focused agent session edited files of the worktree) and the refresh button; under it,
// on a line of its own at every width, the name of the worktree it shows (its folder's name, the
// whole path as its tooltip; no line without a worktree).
#pragma once

#include <QWidget>
#include <functional>

class CommitMessageGenerateButton;
class CommitMessageGenerator;
class ElidedLabel;
class QProgressBar;
class IconButton;
class SourceControlPanelModel;

class SourceControlHeader : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kControlHeight = 22;

  SourceControlHeader(SourceControlPanelModel* model, CommitMessageGenerator* generator, QWidget* parent = nullptr);

  CommitMessageGenerateButton* generateButton() const { return generate_; }
  QProgressBar* busyIndicator() const { return busy_; }
  IconButton* combinedDiffButton() const { return combined_; }
  IconButton* sessionEditsButton() const { return sessionEdits_; }
  IconButton* refreshButton() const { return refresh_; }
  ElidedLabel* worktreeName() const { return worktreeName_; }
  std::function<void()> onSettings;
  std::function<void()> onCombinedDiff;
  std::function<void()> onSessionAgentEdits;

 private:
  void refreshControls();

  SourceControlPanelModel* model_;
  CommitMessageGenerator* generator_;
  ElidedLabel* worktreeName_;
  QProgressBar* busy_;
  CommitMessageGenerateButton* generate_;
  IconButton* combined_;
  IconButton* sessionEdits_;
  IconButton* refresh_;
};
