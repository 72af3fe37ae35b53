// The sheet in which the user confirms a handoff: which session is handed off, how much context
// travels (focused, or full when the session's transcript is known), and for a handoff into a new
// worktree the new branch's name, prefilled from the base branch when empty, judged as typed and
// previewed as the folder it gets. Return in the name field confirms only an acceptable name. It
// changes nothing and never closes itself; presenters close it from both callbacks.
//
// Main thread only.
#pragma once

#include <QDialog>
#include <functional>
#include <optional>

#include "card/agent_session_continuation.h"
#include "navigation/model/menus/handoff_branch_name.h"
#include "worktrees/git_values.h"

class QButtonGroup;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

class SessionHandoffSheet : public QDialog {
  Q_OBJECT
 public:
  static constexpr int kWidth = 420;
  struct Worktree {
    GitRepo repo;
    QString baseBranch;
  };

  SessionHandoffSheet(const QString& sessionName, bool hasFullContext, std::optional<Worktree> worktree,
                      AgentSessionContinuationMode mode, const QString& worktreeName, QWidget* parent = nullptr);

  std::function<void()> onCancel;
  std::function<void()> onConfirm;

  AgentSessionContinuationMode mode() const { return mode_; }
  QString worktreeName() const;
  std::optional<QString> worktreeProblem() const;
  QString footerText() const;
  bool canConfirm() const;
  // The transcript came or went while the sheet shows: full falls back to focused when it went.
  void setHasFullContext(bool has);
  void confirm();

  // ---- parts, for tests
  QRadioButton* focusedButton() const { return focused_; }
  QRadioButton* fullButton() const { return full_; }
  QLineEdit* nameField() const { return name_; }
  QLabel* footer() const { return footer_; }
  QLabel* unavailableNotice() const { return unavailable_; }
  QPushButton* confirmButton() const { return confirm_; }
  QPushButton* cancelButton() const { return cancel_; }

  void reject() override;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void buildModes();
  void buildNameSection();
  void prefill();
  void refresh();

  bool hasFullContext_;
  std::optional<Worktree> worktree_;
  std::optional<HandoffBranchName> names_;
  AgentSessionContinuationMode mode_;
  QRadioButton* focused_ = nullptr;
  QRadioButton* full_ = nullptr;
  QLabel* unavailable_ = nullptr;
  QLineEdit* name_ = nullptr;
  QLabel* footer_ = nullptr;
  QPushButton* cancel_ = nullptr;
  QPushButton* confirm_ = nullptr;
};
