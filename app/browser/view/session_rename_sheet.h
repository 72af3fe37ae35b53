// The window-modal sheet that renames one session: a field prefilled with its display name, a
// note saying whether the running agent or a local nickname will take the name, Cancel and Rename.
// Rename, and Return while Rename is enabled, hand the name as typed to the store; the store's
// answer, which may wait on the agent's socket, shows as a toast and closes the sheet. A second
// press while one runs does nothing; a sheet closed meanwhile drops the answer. Deletes itself
// when closed. Main thread.
#pragma once

#include <QDialog>
#include <QPointer>

#include "catalog/session_card.h"

class QLabel;
class QLineEdit;
class QPushButton;
class SessionsStore;

class SessionRenameSheet : public QDialog {
  Q_OBJECT
 public:
  SessionRenameSheet(SessionCard card, SessionsStore* store, QWidget* parent = nullptr);

  QLineEdit* nameField() const { return name_; }
  QLabel* note() const { return note_; }
  QPushButton* renameButton() const { return rename_; }
  bool renaming() const { return renaming_; }
  void commit();

 private:
  void showRenamable();
  void finish(bool renamed);

  SessionCard card_;
  QPointer<SessionsStore> store_;
  QLineEdit* name_ = nullptr;
  QLabel* note_ = nullptr;
  QPushButton* rename_ = nullptr;
  bool renaming_ = false;
};
