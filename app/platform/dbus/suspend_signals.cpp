#include "platform/dbus/suspend_signals.h"

#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <unistd.h>

namespace {

const QString kLogindService = QStringLiteral("org.freedesktop.login1");
const QString kLogindPath = QStringLiteral("/org/freedesktop/login1");
const QString kLogindManager = QStringLiteral("org.freedesktop.login1.Manager");
const QString kLogindSession = QStringLiteral("org.freedesktop.login1.Session");
const QString kAutoSessionPath = QStringLiteral("/org/freedesktop/login1/session/auto");

QDBusMessage managerCall(const QString& method) {
  return QDBusMessage::createMethodCall(kLogindService, kLogindPath, kLogindManager, method);
}

}  // namespace

SuspendSignals::SuspendSignals(const QDBusConnection& systemBus, const QDBusConnection& sessionBus, QObject* parent)
    : QObject(parent), systemBus_(systemBus), sessionBus_(sessionBus) {}

void SuspendSignals::start() {
  if (started_) return;
  started_ = true;
  if (systemBus_.isConnected()) {
    systemBus_.connect(kLogindService, kLogindPath, kLogindManager, QStringLiteral("PrepareForSleep"), this,
                       SLOT(prepareForSleep(bool)));
    findSession();
  }
  if (sessionBus_.isConnected()) {
    const QString screenSaver = QStringLiteral("org.freedesktop.ScreenSaver");
    sessionBus_.connect(screenSaver, QStringLiteral("/org/freedesktop/ScreenSaver"), screenSaver,
                        QStringLiteral("ActiveChanged"), this, SLOT(screenSaverActiveChanged(bool)));
  }
}

void SuspendSignals::findSession() {
  const QString sessionId = qEnvironmentVariable("XDG_SESSION_ID");
  QDBusMessage byPid = managerCall(QStringLiteral("GetSessionByPID"));
  byPid << static_cast<uint>(::getpid());
  auto thenByPid = [this, byPid] { askForSession(byPid, [this] { followSession(kAutoSessionPath); }); };
  if (sessionId.isEmpty()) {
    thenByPid();
    return;
  }
  QDBusMessage byId = managerCall(QStringLiteral("GetSession"));
  byId << sessionId;
  askForSession(byId, thenByPid);
}

void SuspendSignals::askForSession(const QDBusMessage& call, const std::function<void()>& otherwise) {
  auto* watcher = new QDBusPendingCallWatcher(systemBus_.asyncCall(call), this);
  connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, otherwise](QDBusPendingCallWatcher* done) {
    done->deleteLater();
    const QDBusPendingReply<QDBusObjectPath> reply = *done;
    if (reply.isError() || reply.value().path().isEmpty())
      otherwise();
    else
      followSession(reply.value().path());
  });
}

void SuspendSignals::followSession(const QString& path) {
  sessionPath_ = path;
  systemBus_.connect(kLogindService, path, QStringLiteral("org.freedesktop.DBus.Properties"),
                     QStringLiteral("PropertiesChanged"), this,
                     SLOT(sessionPropertiesChanged(QString, QVariantMap, QStringList)));
  systemBus_.connect(kLogindService, path, kLogindSession, QStringLiteral("Lock"), this, SLOT(sessionLocked()));
  systemBus_.connect(kLogindService, path, kLogindSession, QStringLiteral("Unlock"), this, SLOT(sessionUnlocked()));
}

void SuspendSignals::prepareForSleep(bool start) {
  if (onSleep) onSleep(start);
}

void SuspendSignals::screenSaverActiveChanged(bool active) {
  if (onDisplaySleep) onDisplaySleep(active);
}

void SuspendSignals::sessionPropertiesChanged(const QString& interface, const QVariantMap& changed,
                                              const QStringList& invalidated) {
  (void)invalidated;
  if (interface != kLogindSession) return;
  const auto it = changed.constFind(QStringLiteral("LockedHint"));
  if (it == changed.constEnd() || it->metaType().id() != QMetaType::Bool) return;
  if (onLock) onLock(it->toBool());
}

void SuspendSignals::sessionLocked() {
  if (onLock) onLock(true);
}

void SuspendSignals::sessionUnlocked() {
  if (onLock) onLock(false);
}
