// UPower's OnBattery on the system bus: read asynchronously, and followed through the daemon's
// PropertiesChanged and its appearance on the bus. A missing bus or daemon, an error or a value
// that is not a boolean reads as nothing.
#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QStringList>
#include <QVariantMap>
#include <functional>
#include <optional>

class QDBusServiceWatcher;

class UPowerClient : public QObject {
  Q_OBJECT
 public:
  explicit UPowerClient(const QDBusConnection& bus = QDBusConnection::systemBus(), QObject* parent = nullptr);
  ~UPowerClient() override;

  // Asks for OnBattery; the answer comes through onReading.
  void read();
  // Follows the value's changes and the daemon's arrival; `unwatch` stops that.
  void watch();
  void unwatch();

  // OnBattery, or nothing when it could not be read.
  std::function<void(std::optional<bool> onBattery)> onReading;

 private Q_SLOTS:
  void propertiesChanged(const QString& interface, const QVariantMap& changed, const QStringList& invalidated);

 private:
  void report(std::optional<bool> onBattery);

  QDBusConnection bus_;
  QDBusServiceWatcher* serviceWatcher_ = nullptr;
  bool watching_ = false;
};
