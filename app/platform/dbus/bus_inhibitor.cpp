#include "platform/dbus/bus_inhibitor.h"

#include <QDBusPendingCallWatcher>
#include <QDBusServiceWatcher>

BusInhibitor::BusInhibitor(const QDBusConnection& bus, const QString& service, QObject* parent)
    : QObject(parent), bus_(bus) {
  if (bus_.isConnected()) {
    serviceWatcher_ = new QDBusServiceWatcher(service, bus_, QDBusServiceWatcher::WatchForRegistration, this);
    connect(serviceWatcher_, &QDBusServiceWatcher::serviceRegistered, this, [this] {
      if (onServiceAppeared) onServiceAppeared();
    });
  }
}

BusInhibitor::~BusInhibitor() = default;

void BusInhibitor::acquire() {
  if (requesting_ || held_) return;
  if (!bus_.isConnected()) {
    refuse(QStringLiteral("org.freedesktop.DBus.Error.NoServer"));
    return;
  }
  if (!busCanCarry()) {
    refuse(QStringLiteral("org.freedesktop.DBus.Error.NotSupported"));
    return;
  }
  const std::uint64_t request = ++request_;
  requesting_ = true;
  ++inFlight_;
  auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(inhibitCall()), this);
  connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, request](QDBusPendingCallWatcher* call) {
    // The reply is copied out and the call dropped at once: it may hold a descriptor.
    const QDBusMessage reply = call->reply();
    call->deleteLater();
    --inFlight_;
    answered(request, reply);
  });
}

void BusInhibitor::release() {
  // An answer still on its way is stale from now on.
  ++request_;
  requesting_ = false;
  if (!held_) return;
  held_ = false;
  drop();
}

void BusInhibitor::answered(std::uint64_t request, const QDBusMessage& reply) {
  const bool current = request == request_ && requesting_;
  if (reply.type() == QDBusMessage::ErrorMessage) {
    if (current) refuse(reply.errorName());
    return;
  }
  if (!current) {
    undo(reply);
    return;
  }
  requesting_ = false;
  if (!adopt(reply)) {
    undo(reply);
    refuse(QStringLiteral("org.freedesktop.DBus.Error.InvalidSignature"));
    return;
  }
  held_ = true;
  if (onAcquired) onAcquired();
}

void BusInhibitor::refuse(const QString& error) {
  requesting_ = false;
  if (onRefused) onRefused(error);
}
