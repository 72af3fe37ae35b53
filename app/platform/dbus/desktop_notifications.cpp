#include "platform/dbus/desktop_notifications.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>
#include <QTimer>

namespace {

const QString kNotificationsService = QStringLiteral("org.freedesktop.Notifications");
const QString kNotificationsPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kNotificationsInterface = QStringLiteral("org.freedesktop.Notifications");
const QString kDBusDaemonService = QStringLiteral("org.freedesktop.DBus");
const QString kDBusDaemonPath = QStringLiteral("/org/freedesktop/DBus");

QDBusMessage notificationsCall(const QString& method) {
  return QDBusMessage::createMethodCall(kNotificationsService, kNotificationsPath, kNotificationsInterface, method);
}

}  // namespace

DesktopNotifications::DesktopNotifications(const QDBusConnection& bus, QObject* parent) : QObject(parent), bus_(bus) {
  if (!bus_.isConnected()) return;
  // With the service named, Qt delivers only what the name's owner of the moment sends.
  bus_.connect(kNotificationsService, kNotificationsPath, kNotificationsInterface, QStringLiteral("ActionInvoked"), this,
               SLOT(onActionInvoked(uint, QString)));
  bus_.connect(kNotificationsService, kNotificationsPath, kNotificationsInterface, QStringLiteral("NotificationClosed"),
               this, SLOT(onNotificationClosed(uint, uint)));
  ownerWatcher_ = new QDBusServiceWatcher(kNotificationsService, bus_, QDBusServiceWatcher::WatchForOwnerChange, this);
  connect(ownerWatcher_, &QDBusServiceWatcher::serviceOwnerChanged, this, [this] {
    ++ownerGeneration_;
    capabilities_.reset();
    Q_EMIT ownerChanged();
  });
}

DesktopNotifications::~DesktopNotifications() {
  if (!bus_.isConnected()) return;
  bus_.disconnect(kNotificationsService, kNotificationsPath, kNotificationsInterface, QStringLiteral("ActionInvoked"),
                  this, SLOT(onActionInvoked(uint, QString)));
  bus_.disconnect(kNotificationsService, kNotificationsPath, kNotificationsInterface,
                  QStringLiteral("NotificationClosed"), this, SLOT(onNotificationClosed(uint, uint)));
}

void DesktopNotifications::later(std::function<void()> callback) {
  QTimer::singleShot(0, this, std::move(callback));
}

void DesktopNotifications::notify(const Request& request, std::function<void(std::optional<uint>)> done) {
  if (!bus_.isConnected()) {
    later([done = std::move(done)] { done(std::nullopt); });
    return;
  }
  QDBusMessage call = notificationsCall(QStringLiteral("Notify"));
  call << request.appName << uint(0) << QString() << request.summary << request.body << request.actions
       << request.hints << request.expireTimeout;
  auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(call), this);
  connect(watcher, &QDBusPendingCallWatcher::finished, this, [done = std::move(done)](QDBusPendingCallWatcher* w) {
    w->deleteLater();
    const QDBusPendingReply<uint> reply = *w;
    done(reply.isError() ? std::nullopt : std::optional<uint>(reply.value()));
  });
}

void DesktopNotifications::capabilities(std::function<void(const QStringList&)> done) {
  if (capabilities_) {
    later([done = std::move(done), known = *capabilities_] { done(known); });
    return;
  }
  if (!bus_.isConnected()) {
    later([done = std::move(done)] { done({}); });
    return;
  }
  capabilityWaiters_.push_back(std::move(done));
  if (capabilityWaiters_.size() == 1) askCapabilities();
}

void DesktopNotifications::askCapabilities() {
  auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(notificationsCall(QStringLiteral("GetCapabilities"))), this);
  connect(watcher, &QDBusPendingCallWatcher::finished, this,
          [this, generation = ownerGeneration_](QDBusPendingCallWatcher* w) {
            w->deleteLater();
            const QDBusPendingReply<QStringList> reply = *w;
            const bool answered = !reply.isError();
            finishCapabilities(answered ? reply.value() : QStringList(), answered && generation == ownerGeneration_);
          });
}

void DesktopNotifications::finishCapabilities(const QStringList& capabilities, bool keep) {
  if (keep) capabilities_ = capabilities;
  std::vector<std::function<void(const QStringList&)>> waiters;
  waiters.swap(capabilityWaiters_);
  for (const auto& waiter : waiters) waiter(capabilities);
}

void DesktopNotifications::serverInformation(std::function<void(std::optional<ServerInformation>)> done) {
  if (!bus_.isConnected()) {
    later([done = std::move(done)] { done(std::nullopt); });
    return;
  }
  auto* watcher =
      new QDBusPendingCallWatcher(bus_.asyncCall(notificationsCall(QStringLiteral("GetServerInformation"))), this);
  connect(watcher, &QDBusPendingCallWatcher::finished, this, [done = std::move(done)](QDBusPendingCallWatcher* w) {
    w->deleteLater();
    const QDBusPendingReply<QString, QString, QString, QString> reply = *w;
    if (reply.isError()) {
      done(std::nullopt);
      return;
    }
    done(ServerInformation{reply.argumentAt<0>(), reply.argumentAt<1>(), reply.argumentAt<2>(), reply.argumentAt<3>()});
  });
}

void DesktopNotifications::available(std::function<void(bool)> done) {
  if (!bus_.isConnected()) {
    later([done = std::move(done)] { done(false); });
    return;
  }
  QDBusMessage hasOwner = QDBusMessage::createMethodCall(kDBusDaemonService, kDBusDaemonPath, kDBusDaemonService, QStringLiteral("NameHasOwner"));
  hasOwner << kNotificationsService;
  auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(hasOwner), this);
  connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, done = std::move(done)](QDBusPendingCallWatcher* w) mutable {
    w->deleteLater();
    const QDBusPendingReply<bool> owned = *w;
    if (!owned.isError() && owned.value()) {
      done(true);
      return;
    }
    const QDBusMessage list =
        QDBusMessage::createMethodCall(kDBusDaemonService, kDBusDaemonPath, kDBusDaemonService, QStringLiteral("ListActivatableNames"));
    auto* activatable = new QDBusPendingCallWatcher(bus_.asyncCall(list), this);
    connect(activatable, &QDBusPendingCallWatcher::finished, this, [done = std::move(done)](QDBusPendingCallWatcher* a) {
      a->deleteLater();
      const QDBusPendingReply<QStringList> names = *a;
      done(!names.isError() && names.value().contains(kNotificationsService));
    });
  });
}

void DesktopNotifications::onActionInvoked(uint id, const QString& actionKey) { Q_EMIT actionInvoked(id, actionKey); }

void DesktopNotifications::onNotificationClosed(uint id, uint reason) { Q_EMIT notificationClosed(id, reason); }
