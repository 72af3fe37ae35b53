// One variable of the edited vault: its switch, key, value (masked unless revealed), reveal, copy
// and delete. Each edit goes to the store at once; a store change updates the fields in place,
// a field's text only when it differs, so typing keeps focus and cursor.
#pragma once

#include <QUuid>
#include <QWidget>
#include <functional>

#include "vault/env_var.h"
#include "vault/view/masked_value_field.h"

class QCheckBox;
class QLineEdit;
class QToolButton;

class EnvVarRow : public QWidget {
  Q_OBJECT

 public:
  struct Actions {
    std::function<void(bool)> setEnabled;
    std::function<void(const QString&)> renameKey;
    std::function<void(const QString&)> setValue;
    std::function<void()> toggleReveal;
    std::function<void()> copy;
    std::function<void()> remove;
  };

  EnvVarRow(const QUuid& varId, Actions actions, QWidget* parent = nullptr);

  // `managed`: the template owns the key (key and delete locked). `editable`: the store takes edits.
  void update(const EnvVar& var, bool revealed, bool managed, bool editable);

  const QUuid& varId() const { return varId_; }
  QCheckBox* enabledBox() const { return enabled_; }
  QLineEdit* keyField() const { return key_; }
  QLineEdit* valueField() const { return value_; }
  QToolButton* revealButton() const { return reveal_; }
  QToolButton* copyButton() const { return copy_; }
  QToolButton* deleteButton() const { return delete_; }

 private:
  QUuid varId_;
  Actions actions_;
  QCheckBox* enabled_ = nullptr;
  QLineEdit* key_ = nullptr;
  MaskedValueField* value_ = nullptr;
  QToolButton* reveal_ = nullptr;
  QToolButton* copy_ = nullptr;
  QToolButton* delete_ = nullptr;
  bool showsHideSymbol_ = false;
};
