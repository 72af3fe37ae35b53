#include "keepawake/power_source_monitor.h"

#include "platform/dbus/upower_client.h"
#include "kit/debug_log.h"

PowerSourceMonitor::PowerSourceMonitor(const QString& supplyRoot, QObject* parent)
    : QObject(parent), supplyRoot_(supplyRoot), upower_(std::make_unique<UPowerClient>()) {
  isOnAC_ = PowerSupplyFolder::readIsOnAC(supplyRoot_);
  upower_->onReading = [this](std::optional<bool> onBattery) { upowerReading(onBattery); };
  upower_->read();
}

PowerSourceMonitor::~PowerSourceMonitor() = default;

void PowerSourceMonitor::start() {
  if (watching_) return;
  watching_ = true;
  upower_->watch();
}

void PowerSourceMonitor::stop() {
  if (!watching_) return;
  watching_ = false;
  upower_->unwatch();
}

void PowerSourceMonitor::upowerReading(std::optional<bool> onBattery) {
  refresh(onBattery ? !*onBattery : PowerSupplyFolder::readIsOnAC(supplyRoot_));
}

void PowerSourceMonitor::refresh(bool onAC) {
  // A reading that changes nothing reaches no one.
  if (onAC == isOnAC_) return;
  isOnAC_ = onAC;
  DebugLog::event(QStringLiteral("power_source_changed"),
                  {{QStringLiteral("tomada"), onAC ? QStringLiteral("sim") : QStringLiteral("nao")}});
  if (watching_ && onChange) onChange();
}
