// Which session cards a catalog keeps: every card, the live ones, or the favourites.
#pragma once

#include <QString>
#include <optional>

enum class SessionFilter { live, all, favorites };

namespace SessionFilters {
// "live", "all", "favorites"; nothing for any other text (compared exactly).
std::optional<SessionFilter> fromRaw(const QString& raw);
QString rawValue(SessionFilter filter);
}  // namespace SessionFilters
