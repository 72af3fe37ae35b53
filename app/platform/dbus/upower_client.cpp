#include "platform/dbus/upower_client.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>
#include <QDBusVariant>
#include <QPointer>

namespace {

const QString kUPowerService = QStringLiteral("org.freedesktop.UPower");
const QString kUPowerPath = QStringLiteral("/org/freedesktop/UPower");
const QString kUPowerInterface = QStringLiteral("org.freedesktop.UPower");
const QString kPropertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");
const QString kOnBattery = QStringLiteral("OnBattery");

// A boolean, or nothing for a value of any other type.
std::optional<bool> onBatteryValue(const QVariant& value) {
  if (value.metaType().id() != QMetaType::Bool) return std::nullopt;
  return value.toBool();
}

}  // namespace

UPowerClient::UPowerClient(const QDBusConnection& bus, QObject* parent) : QObject(parent), bus_(bus) {}

UPowerClient::~UPowerClient() { unwatch(); }

void UPowerClient::read() {
  if (!bus_.isConnected()) {
    report(std::nullopt);
    return;
  }
  QDBusMessage get = QDBusMessage::createMethodCall(kUPowerService, kUPowerPath, kPropertiesInterface,
                                                    QStringLiteral("Get"));
  get << kUPowerInterface << kOnBattery;
  auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(get), this);
  connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* call) {
    call->deleteLater();
    const QDBusPendingReply<QDBusVariant> reply = *call;
    report(reply.isError() ? std::nullopt : onBatteryValue(reply.value().variant()));
  });
}

void UPowerClient::watch() {
  if (watching_ || !bus_.isConnected()) return;
  watching_ = true;
  bus_.connect(kUPowerService, kUPowerPath, kPropertiesInterface, QStringLiteral("PropertiesChanged"), this,
               SLOT(propertiesChanged(QString, QVariantMap, QStringList)));
  serviceWatcher_ = new QDBusServiceWatcher(kUPowerService, bus_, QDBusServiceWatcher::WatchForRegistration, this);
  connect(serviceWatcher_, &QDBusServiceWatcher::serviceRegistered, this, [this] { read(); });
}

void UPowerClient::unwatch() {
  if (!watching_) return;
  watching_ = false;
  bus_.disconnect(kUPowerService, kUPowerPath, kPropertiesInterface, QStringLiteral("PropertiesChanged"), this,
                  SLOT(propertiesChanged(QString, QVariantMap, QStringList)));
  delete serviceWatcher_;
  serviceWatcher_ = nullptr;
}

void UPowerClient::propertiesChanged(const QString& interface, const QVariantMap& changed,
                                     const QStringList& invalidated) {
  if (interface != kUPowerInterface) return;
  if (const auto it = changed.constFind(kOnBattery); it != changed.constEnd())
    report(onBatteryValue(*it));
  else if (invalidated.contains(kOnBattery))
    read();
}

void UPowerClient::report(std::optional<bool> onBattery) {
  if (onReading) onReading(onBattery);
}
