// The session's screen-saver inhibit (org.freedesktop.ScreenSaver at /org/freedesktop/ScreenSaver,
// Inhibit("Ambrel", <reason>) giving a cookie, UnInhibit(cookie) releasing it) against idle display
// sleep. Releases are sent asynchronously; at quit `awaitReleases` waits for them up to a deadline.
#pragma once

#include <QList>
#include <optional>

#include "platform/dbus/bus_inhibitor.h"
#include "platform/dbus/session_bus.h"

class QDBusPendingCallWatcher;

class ScreenSaverInhibitor : public BusInhibitor {
  Q_OBJECT
 public:
  explicit ScreenSaverInhibitor(const QString& reason, const QDBusConnection& bus = SessionBus::connection(),
                                QObject* parent = nullptr);
  ~ScreenSaverInhibitor() override;

  void awaitReleases(QDeadlineTimer deadline) override;
  std::optional<uint> cookie() const { return cookie_; }

 protected:
  QDBusMessage inhibitCall() const override;
  bool adopt(const QDBusMessage& reply) override;
  void undo(const QDBusMessage& reply) override;
  void drop() override;

 private:
  void unInhibit(uint cookie);

  QString reason_;
  std::optional<uint> cookie_;
  int releasesInFlight_ = 0;
};
