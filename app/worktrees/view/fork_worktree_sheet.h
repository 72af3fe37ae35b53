// The small sheet that names the branch (and so the worktree) a running session is forked into:
// it proposes a free name from the base branch, checks what is typed against the repository's local
// branches, shows where the worktree will be created and hands the trimmed name to `onFork`. It
// creates nothing and never closes itself.
#pragma once

#include <QDialog>
#include <functional>
#include <optional>

#include "worktrees/git_values.h"

class QAbstractButton;
class QLabel;
class QLineEdit;
class QPushButton;

class ForkWorktreeSheet : public QDialog {
  Q_OBJECT
 public:
  static constexpr int kWidth = 420;

  ForkWorktreeSheet(const QString& sessionName, const GitRepo& repo, const QString& baseBranch,
                    QWidget* parent = nullptr);

  std::function<void()> onCancel;
  std::function<void(const QString& name)> onFork;

  std::optional<QString> problema() const;
  // The message line: the problem, else the destination.
  QString messageText() const;
  void fork();

  QLineEdit* nameField() const { return name_; }
  QPushButton* forkButton() const { return fork_; }
  QAbstractButton* cancelButton() const { return cancel_; }
  QLabel* messageLine() const { return message_; }
  QLabel* subtitle() const { return subtitle_; }

  void reject() override;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  QString trimmedName() const;
  void refresh();

  GitRepo repo_;
  QString baseBranch_;
  bool prefilled_ = false;
  QLabel* subtitle_ = nullptr;
  QLineEdit* name_ = nullptr;
  QLabel* message_ = nullptr;
  QAbstractButton* cancel_ = nullptr;
  QPushButton* fork_ = nullptr;
};
