// session_bus_probe [--guard]: a Qt application on the X display that asks for the session bus,
// as the app does, and prints "connected" or "none". With --guard it first calls the app's own
// guard against a bus daemon started for it.
#include <QApplication>
#include <QDBusConnection>
#include <cstdio>
#include <cstring>

#include "platform/dbus/session_bus.h"

int main(int argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[1], "--guard") == 0) SessionBus::preventAutolaunch();
  QApplication app(argc, argv);
  const bool connected = QDBusConnection::sessionBus().isConnected();
  std::printf("%s\n", connected ? "connected" : "none");
  std::fflush(stdout);
  return 0;
}
