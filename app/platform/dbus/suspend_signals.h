// The system's sleep, display-sleep and lock notices on D-Bus, as begin and end reports: logind's
// PrepareForSleep (system bus) for sleep, the ScreenSaver's ActiveChanged (session bus) for display
// sleep, and for the lock our logind session's LockedHint and its Lock and Unlock signals. The
// session is found with GetSession($XDG_SESSION_ID), else GetSessionByPID, else logind's "auto"
// session; the lookups are asynchronous.
#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>
#include <QStringList>
#include <QVariantMap>
#include <functional>

#include "platform/dbus/session_bus.h"

class SuspendSignals : public QObject {
  Q_OBJECT
 public:
  SuspendSignals(const QDBusConnection& systemBus = QDBusConnection::systemBus(),
                 const QDBusConnection& sessionBus = SessionBus::connection(), QObject* parent = nullptr);

  // Subscribes to the signals (once).
  void start();
  // The session whose lock is followed, once found (empty until then).
  const QString& sessionPath() const { return sessionPath_; }

  std::function<void(bool sleeping)> onSleep;
  std::function<void(bool asleep)> onDisplaySleep;
  std::function<void(bool locked)> onLock;

 private Q_SLOTS:
  void prepareForSleep(bool start);
  void screenSaverActiveChanged(bool active);
  void sessionPropertiesChanged(const QString& interface, const QVariantMap& changed, const QStringList& invalidated);
  void sessionLocked();
  void sessionUnlocked();

 private:
  void findSession();
  void askForSession(const QDBusMessage& call, const std::function<void()>& otherwise);
  void followSession(const QString& path);

  QDBusConnection systemBus_;
  QDBusConnection sessionBus_;
  QString sessionPath_;
  bool started_ = false;
};
