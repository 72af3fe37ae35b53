// The desktop's colour-scheme preference, read from the freedesktop appearance portal
// (org.freedesktop.portal.Settings, namespace "org.freedesktop.appearance", key "color-scheme":
// 0 no preference, 1 prefer dark, 2 prefer light) and followed through its SettingChanged signal.
// The first read is asynchronous; until it answers, and when no portal answers, the preference is
// `none`.
#pragma once

#include <QDBusConnection>
#include <QObject>

#include <QDBusMessage>

class Appearance;

class DesktopColorScheme : public QObject {
  Q_OBJECT
 public:
  enum class Preference { none, dark, light };

  // Watches the portal on the session bus.
  DesktopColorScheme();
  explicit DesktopColorScheme(const QDBusConnection& bus, QObject* parent = nullptr);

  Preference preference() const { return preference_; }

  // The portal's number as a preference (anything unknown is `none`).
  static Preference fromPortalValue(uint value);

  // Makes `appearance`'s "system" mode follow this preference and its changes (none once this
  // watcher is gone).
  void drive(Appearance& appearance);

 Q_SIGNALS:
  void preferenceChanged();

 public Q_SLOTS:
  // The portal's SettingChanged signal.
  void onSettingChanged(const QDBusMessage& message);

 private:
  void readInitial();
  void apply(Preference preference);

  QDBusConnection bus_;
  Preference preference_ = Preference::none;
};
