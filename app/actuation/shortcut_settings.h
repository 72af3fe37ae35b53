// The keyboard and gesture shortcut settings: whether gesture shortcuts act ("shortcutsEnabled"),
// the key that toggles the cockpit ("cockpitShortcut") and the modifiers of the capture keys
// ("captureShortcut"). Read once from QSettings when made; each setter writes its key and signals
// only on a real change. Registering the keys anew is wired by the owner to the signals. Main
// thread.
#pragma once

#include <QObject>

#include "actuation/capture_shortcut.h"
#include "actuation/cockpit_shortcut.h"

class ShortcutSettings : public QObject {
  Q_OBJECT
 public:
  static inline const QString kShortcutsEnabled = QStringLiteral("shortcutsEnabled");
  static inline const QString kCockpitShortcut = QStringLiteral("cockpitShortcut");
  static inline const QString kCaptureShortcut = QStringLiteral("captureShortcut");

  explicit ShortcutSettings(QObject* parent = nullptr);

  bool shortcutsEnabled() const { return shortcutsEnabled_; }
  void setShortcutsEnabled(bool value);
  // Stored as the raw word; an unknown word (they are case-sensitive) reads as the default.
  CockpitShortcut cockpitShortcut() const { return cockpitShortcut_; }
  void setCockpitShortcut(CockpitShortcut value);
  CaptureShortcut captureShortcut() const { return captureShortcut_; }
  void setCaptureShortcut(CaptureShortcut value);

 Q_SIGNALS:
  void shortcutsEnabledChanged(bool value);
  void cockpitShortcutChanged(CockpitShortcut value);
  void captureShortcutChanged(CaptureShortcut value);

 private:
  bool shortcutsEnabled_;
  CockpitShortcut cockpitShortcut_;
  CaptureShortcut captureShortcut_;
};
