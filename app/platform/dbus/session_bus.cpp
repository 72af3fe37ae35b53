#include "platform/dbus/session_bus.h"

#include <QFileInfo>

namespace SessionBus {

bool isAvailable() {
  const QByteArray address = qgetenv(kAddressVariable);
  if (!address.isEmpty()) return address != kNoBusAddress;
  const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
  return !runtime.isEmpty() && QFileInfo(runtime + QStringLiteral("/bus")).exists();
}

void preventAutolaunch() {
  if (!qgetenv(kAddressVariable).isEmpty() || isAvailable()) return;
  qputenv(kAddressVariable, kNoBusAddress);
}

QDBusConnection connection() {
  if (!isAvailable()) return QDBusConnection(QStringLiteral("ambrel-no-session-bus"));
  return QDBusConnection::sessionBus();
}

}  // namespace SessionBus
