// The settings window's interface language: "Português" and "English" (each shown by its own
// name), bound to the interface-language setting; a choice switches every text at once. Main
// thread.
#pragma once

#include <QWidget>

#include "settings/settings_bindings.h"

class QComboBox;

class LanguageRow : public QWidget {
  Q_OBJECT
 public:
  LanguageRow(SettingsBindings bindings, QWidget* parent = nullptr);

  QComboBox* picker() const { return picker_; }

 private:
  void showChoice();

  SettingsBindings bindings_;
  QComboBox* picker_ = nullptr;
};
