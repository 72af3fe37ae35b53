// The settings window's risky-command denylist: the policy's switch, and while it is on one row
// per pattern (removable; a stored pattern that does not compile carries the warning mark with
// the error as its tooltip), the field that adds a pattern, "Add" and "Restore Defaults". A
// pattern that does not compile is not added: it stays in the field with "Denylist Pattern
// Invalid" and the error under it. Follows the policy's changes. Main thread.
#pragma once

#include <QPointer>
#include <QWidget>

class Policy;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

class DenylistSection : public QWidget {
  Q_OBJECT
 public:
  DenylistSection(Policy& policy, QWidget* parent = nullptr);

  QCheckBox* enabledSwitch() const { return enabled_; }
  QLineEdit* field() const { return field_; }
  QPushButton* addButton() const { return add_; }
  QPushButton* restoreButton() const { return restore_; }
  QLabel* errorLabel() const { return error_; }
  QWidget* patternList() const { return list_; }
  // The field's text is checked, and added when it compiles.
  void addPattern();

 private:
  QWidget* buildAddRow();
  QWidget* patternRow(const QString& pattern);
  void showPatterns();
  void showEnabled();

  QPointer<Policy> policy_;
  QCheckBox* enabled_ = nullptr;
  QWidget* body_ = nullptr;
  QWidget* list_ = nullptr;
  QVBoxLayout* listLayout_ = nullptr;
  QLineEdit* field_ = nullptr;
  QPushButton* add_ = nullptr;
  QPushButton* restore_ = nullptr;
  QLabel* error_ = nullptr;
};
