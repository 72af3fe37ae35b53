// The cockpit grid's layout and the dynamic grid's density, as the cockpit file stores them.
#pragma once

#include <QString>
#include <array>
#include <optional>

enum class CockpitLayout { one, two, four, dynamic };
// Cards per row of the dynamic grid: three, four, five or six (raw values 0 to 3).
enum class CockpitDensity { three, four, five, six };

namespace CockpitGrid {

inline constexpr std::array<CockpitLayout, 4> allLayouts{CockpitLayout::one, CockpitLayout::two, CockpitLayout::four,
                                                        CockpitLayout::dynamic};
inline constexpr std::array<CockpitDensity, 4> allDensities{CockpitDensity::three, CockpitDensity::four,
                                                           CockpitDensity::five, CockpitDensity::six};

std::optional<CockpitLayout> layoutFromRaw(const QString& raw);
QString rawValue(CockpitLayout layout);
std::optional<CockpitDensity> densityFromRaw(qint64 raw);
int rawValue(CockpitDensity density);
// The layout's name in the interface language.
QString label(CockpitLayout layout);

}  // namespace CockpitGrid
