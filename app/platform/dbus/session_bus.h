// The session bus, only when one runs. With no bus address in the environment and no bus socket
// in $XDG_RUNTIME_DIR, libdbus would start a bus daemon of its own through the X display
// (autolaunch), and that daemon outlives the app. `preventAutolaunch` (first thing in main) then
// sets an address no transport takes, so that every D-Bus client in the process, Qt's own too,
// finds no session bus instead; the terminals' programs do not inherit it.
#pragma once

#include <QDBusConnection>
#include <QString>

namespace SessionBus {

inline constexpr char kAddressVariable[] = "DBUS_SESSION_BUS_ADDRESS";
inline constexpr char kNoBusAddress[] = "disabled:";

// Whether a session bus can be reached without starting one.
bool isAvailable();
void preventAutolaunch();
// The session bus connection, or a connection that is not connected when none runs.
QDBusConnection connection();

}  // namespace SessionBus
