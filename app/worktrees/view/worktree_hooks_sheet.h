// Edits the user's own worktree hook scripts of one repository — setup, archive and the wait flag —
// for that repository or for every repository. The repository's shared ambrel.yaml is not shown;
// the intro only says when it exists. Save writes and stays open; Done writes and closes; Cancel
// and the close button discard. A write that does not reach the settings file is reported and
// keeps the sheet open.
#pragma once

#include <QDialog>

#include "worktrees/worktree_hook_bundle.h"

class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QAbstractButton;
class QPushButton;
class WorktreeHookVariableFlow;

class WorktreeHooksSheet : public QDialog {
  Q_OBJECT
 public:
  WorktreeHooksSheet(const QString& mainRoot, const QString& repoName, QWidget* parent = nullptr);

  // Reads the editable bundle and whether ambrel.yaml exists; run every time the sheet is shown.
  void load();
  // Writes the edited bundle for the chosen scope; false (after an error toast) when the write
  // could not be verified.
  bool save();

  WorktreeHookSaveScope saveScope() const { return saveScope_; }
  void setSaveScope(WorktreeHookSaveScope scope);
  bool hasSharedScripts() const { return hasSharedScripts_; }
  WorktreeHookBundle edited() const;

  // ---- parts, for tests
  QPlainTextEdit* setupEditor() const { return setup_; }
  QPlainTextEdit* archiveEditor() const { return archive_; }
  QCheckBox* waitSwitch() const { return wait_; }
  QLabel* intro() const { return intro_; }
  QPushButton* saveButton() const { return saveButton_; }
  QPushButton* doneButton() const { return done_; }
  QAbstractButton* cancelButton() const { return cancel_; }
  QAbstractButton* closeButton() const { return close_; }
  QPushButton* scopeButton(WorktreeHookSaveScope scope) const;
  // The chips of the setup card (0) or the archive card (1), and their layout.
  QList<QPushButton*> chips(int card) const;
  WorktreeHookVariableFlow* chipFlow(int card) const;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  QWidget* scriptCard(const QString& titleKey, const QString& detailKey, const QString& emptyHint,
                      QPlainTextEdit** editor, int card);
  QWidget* scopePicker();
  void refreshScope();

  QString mainRoot_;
  QString repoName_;
  WorktreeHookSaveScope saveScope_ = WorktreeHookSaveScope::repository;
  bool hasSharedScripts_ = false;

  QLabel* intro_ = nullptr;
  QPlainTextEdit* setup_ = nullptr;
  QPlainTextEdit* archive_ = nullptr;
  QCheckBox* wait_ = nullptr;
  QPushButton* scopeRepo_ = nullptr;
  QPushButton* scopeGlobal_ = nullptr;
  QPushButton* saveButton_ = nullptr;
  QPushButton* done_ = nullptr;
  QAbstractButton* cancel_ = nullptr;
  QAbstractButton* close_ = nullptr;
  QList<QPushButton*> chips_[2];
  WorktreeHookVariableFlow* flows_[2] = {nullptr, nullptr};
};
