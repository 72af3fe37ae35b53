// The cockpit grid's layout and the dynamic grid's density, as the cockpit file stores them.
#pragma once

#include <QString>
#include <optional>

enum class CockpitLayout { one, two, four, dynamic };
// Cards per row of the dynamic grid: three, four, five or six (raw values 0 to 3).
enum class CockpitDensity { three, four, five, six };

namespace CockpitGrid {

std::optional<CockpitLayout> layoutFromRaw(const QString& raw);
QString rawValue(CockpitLayout layout);
std::optional<CockpitDensity> densityFromRaw(qint64 raw);
int rawValue(CockpitDensity density);

}  // namespace CockpitGrid
