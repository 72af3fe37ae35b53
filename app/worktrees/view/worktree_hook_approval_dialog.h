// Asks before a repository's shared hook script (from its ambrel.yaml) runs for the first time, or
// after its text changed: the repository's name and the script itself, read-only, with three ways
// out — approve and run it with the local script, run the local script alone, or stop. Window-modal.
#pragma once

#include <QDialog>
#include <functional>

#include "worktrees/worktree_hook_approval.h"

class QPlainTextEdit;
class QAbstractButton;
class QPushButton;

class WorktreeHookApprovalDialog : public QDialog {
  Q_OBJECT
 public:
  WorktreeHookApprovalDialog(const WorktreeHookPlan& plan, QWidget* parent = nullptr);

  // Answers exactly once: a button, or Escape and the close button as cancel.
  std::function<void(WorktreeHookApproval)> onAnswer;

  // An approver that opens this dialog over `window` (which may be null) and deletes it after.
  static WorktreeHookApprover over(QWidget* window);

  QPlainTextEdit* scriptView() const { return script_; }
  QPushButton* runButton() const { return run_; }
  QPushButton* skipButton() const { return skip_; }
  QAbstractButton* cancelButton() const { return cancel_; }

  void reject() override;

 private:
  void answer(WorktreeHookApproval choice);

  QPlainTextEdit* script_ = nullptr;
  QPushButton* run_ = nullptr;
  QPushButton* skip_ = nullptr;
  QAbstractButton* cancel_ = nullptr;
  bool answered_ = false;
};
