// The source-control panel's header row: its title, a progress bar while a git action runs, and
// the commit-message generate button (disabled while busy, without a worktree or with nothing
// staged), whose settings half asks the panel to open the settings sheet.
#pragma once

#include <QWidget>
#include <functional>

class CommitMessageGenerateButton;
class CommitMessageGenerator;
class QProgressBar;
class SourceControlPanelModel;

class SourceControlHeader : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kControlHeight = 22;

  SourceControlHeader(SourceControlPanelModel* model, CommitMessageGenerator* generator, QWidget* parent = nullptr);

  CommitMessageGenerateButton* generateButton() const { return generate_; }
  QProgressBar* busyIndicator() const { return busy_; }
  std::function<void()> onSettings;

 private:
  void refreshControls();

  SourceControlPanelModel* model_;
  CommitMessageGenerator* generator_;
  QProgressBar* busy_;
  CommitMessageGenerateButton* generate_;
};
