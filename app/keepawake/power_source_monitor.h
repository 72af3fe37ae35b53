// Mains power or battery, from UPower's OnBattery (system bus), watched through its
// PropertiesChanged. Until UPower answers, and wherever it is missing or gives no usable value,
// the kernel's power-supply folder is read instead; without UPower nothing is watched.
#pragma once

#include <QObject>
#include <QString>
#include <memory>
#include <optional>

#include "keepawake/power_source_reading.h"
#include "keepawake/power_supply_folder.h"

class UPowerClient;

class PowerSourceMonitor : public QObject, public PowerSourceReading {
  Q_OBJECT
 public:
  // Takes a first reading (the folder at once, UPower when it answers); watches nothing yet.
  explicit PowerSourceMonitor(const QString& supplyRoot = PowerSupplyFolder::kDefaultRoot,
                              QObject* parent = nullptr);
  ~PowerSourceMonitor() override;

  bool isOnAC() const override { return isOnAC_; }
  void start() override;
  void stop() override;
  bool isWatching() const { return watching_; }

 private:
  void upowerReading(std::optional<bool> onBattery);
  void refresh(bool onAC);

  QString supplyRoot_;
  bool isOnAC_ = false;
  bool watching_ = false;
  std::unique_ptr<UPowerClient> upower_;
};
