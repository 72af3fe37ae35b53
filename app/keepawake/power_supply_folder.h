// The power source as the kernel lists it under /sys/class/power_supply, for machines without
// UPower: a "Mains" supply whose "online" reads 1 is mains power; no "Battery" supply at all is
// mains too (a desktop); otherwise battery. A folder that cannot be listed reads as battery.
#pragma once

#include <QString>

namespace PowerSupplyFolder {

inline const QString kDefaultRoot = QStringLiteral("/sys/class/power_supply");

bool readIsOnAC(const QString& root = kDefaultRoot);

}  // namespace PowerSupplyFolder
