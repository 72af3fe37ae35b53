// The settings window's general options: "Launch at Login", the cockpit shortcut and the capture
// shortcut with their help lines, "Check for Updates" and the usage-metrics switch, each bound to
// its setting; a change made elsewhere shows here at once. Main thread.
#pragma once

#include <QWidget>

#include "settings/settings_bindings.h"

class QCheckBox;
class QComboBox;
class QPushButton;

class GeneralSection : public QWidget {
  Q_OBJECT
 public:
  GeneralSection(SettingsBindings bindings, QWidget* parent = nullptr);

  QCheckBox* launchAtLogin() const { return launchAtLogin_; }
  QComboBox* cockpitShortcut() const { return cockpitShortcut_; }
  QComboBox* captureShortcut() const { return captureShortcut_; }
  QPushButton* checkForUpdates() const { return checkForUpdates_; }
  QCheckBox* analytics() const { return analytics_; }

 private:
  QComboBox* addPicker(const QString& titleKey, const QString& helpKey);
  void showValues();

  SettingsBindings bindings_;
  QCheckBox* launchAtLogin_ = nullptr;
  QComboBox* cockpitShortcut_ = nullptr;
  QComboBox* captureShortcut_ = nullptr;
  QPushButton* checkForUpdates_ = nullptr;
  QCheckBox* analytics_ = nullptr;
};
