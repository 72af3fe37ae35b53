// The sheet in which the user asks for a worktree of one repository: a new branch from a base (a
// local branch, or a remote-tracking one when the presenter lists them), or a worktree for an
// existing local branch. It proposes a free name, checks what is typed, shows the folder the
// worktree will get (or where the branch is already checked out) and hands a `WorktreeIntent` to
// `onCreate`. It creates nothing and never closes itself: presenters close it from both callbacks.
#pragma once

#include <QDialog>
#include <QStringList>
#include <functional>
#include <optional>

#include "worktrees/git_values.h"
#include "worktrees/worktree_intent.h"

class QAbstractButton;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QWidget;
class WorktreeBranchPicker;

class WorktreeSheet : public QDialog {
  Q_OBJECT
 public:
  enum class Mode { newBranch, existing };
  // "new" and "existing".
  static QString rawValue(Mode mode) {
    return mode == Mode::newBranch ? QStringLiteral("new") : QStringLiteral("existing");
  }
  static constexpr int kWidth = 480;

  WorktreeSheet(const GitRepo& repo, const QStringList& remotas, const std::optional<QString>& preferredBase,
                QWidget* parent = nullptr);

  std::function<void()> onCancel;
  std::function<void(const WorktreeIntent&)> onCreate;

  // The base a presentation starts from: the preferred one when it names a local branch, else the
  // main worktree's branch, else the first local branch.
  static std::optional<QString> baseInicial(const GitRepo& repo, const std::optional<QString>& preferredBase);

  // ---- state, for presenters and tests
  Mode mode() const { return mode_; }
  const std::optional<QString>& branch() const { return branch_; }
  const std::optional<QString>& base() const { return base_; }
  bool usarRemota() const { return usarRemota_; }
  std::optional<QString> problema() const;
  std::optional<QString> jaChecadaEm() const;
  std::optional<QString> destinoCalculado() const;
  QList<GitBranch> candidatas() const;
  QList<GitBranch> livres() const;

  // ---- actions
  void trocar(Mode mode);
  void escolher(const QString& name);
  void setUsarRemota(bool on);
  void criar();
  void toggleBranchPicker();

  // ---- parts, for tests
  QLineEdit* nameField() const { return name_; }
  QPushButton* primaryButton() const { return primary_; }
  QAbstractButton* cancelButton() const { return cancel_; }
  QPushButton* branchButton() const { return branchButton_; }
  QPushButton* hooksButton() const { return hooks_; }
  QRadioButton* newModeButton() const { return modeNew_; }
  QRadioButton* existingModeButton() const { return modeExisting_; }
  QCheckBox* remoteCheck() const { return remote_; }
  QLabel* destinationLine() const { return destination_; }
  QLabel* subtitle() const { return subtitle_; }
  WorktreeBranchPicker* picker() const { return picker_; }

  void reject() override;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void build();
  QWidget* buildModes();
  QWidget* buildFields();
  void preencher();
  void focusName();
  void refresh();
  std::optional<QString> escolhida() const;
  QString trimmedName() const;

  GitRepo repo_;
  QStringList remotas_;
  std::optional<QString> preferredBase_;

  Mode mode_ = Mode::newBranch;
  std::optional<QString> branch_;
  std::optional<QString> base_;
  bool usarRemota_ = false;
  bool prefilled_ = false;

  QLabel* subtitle_ = nullptr;
  QRadioButton* modeNew_ = nullptr;
  QRadioButton* modeExisting_ = nullptr;
  QWidget* existingRow_ = nullptr;
  QLabel* branchLabel_ = nullptr;
  QPushButton* branchButton_ = nullptr;
  QLabel* branchHint_ = nullptr;
  QWidget* nameBlock_ = nullptr;
  QLineEdit* name_ = nullptr;
  QCheckBox* remote_ = nullptr;
  QLabel* destination_ = nullptr;
  QPushButton* hooks_ = nullptr;
  QAbstractButton* cancel_ = nullptr;
  QPushButton* primary_ = nullptr;
  WorktreeBranchPicker* picker_ = nullptr;
};
