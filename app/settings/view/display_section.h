// The settings window's overlay display: "Automatic Display" and one entry per connected screen
// ("name — W×H"), bound to the overlay-display setting. The stored display shows while it is
// connected; otherwise the picker shows "Automatic Display" and the stored number stays. The
// screen list follows screens added, removed and a new primary screen. Main thread.
#pragma once

#include <QWidget>
#include <cstdint>

#include "settings/settings_bindings.h"

class QComboBox;

class DisplaySection : public QWidget {
  Q_OBJECT
 public:
  DisplaySection(SettingsBindings bindings, QWidget* parent = nullptr);

  QComboBox* picker() const { return picker_; }
  // The stored display while it is connected, else 0 (automatic).
  std::uint32_t shownValue() const;
  // Refills the entries from the screens connected now.
  void reloadScreens();

 private:
  void choose(int index);
  void showChoice();

  SettingsBindings bindings_;
  QComboBox* picker_ = nullptr;
};
