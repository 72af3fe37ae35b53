#include "catalog/session_filter.h"

namespace SessionFilters {

std::optional<SessionFilter> fromRaw(const QString& raw) {
  for (SessionFilter filter : {SessionFilter::live, SessionFilter::all, SessionFilter::favorites})
    if (raw == rawValue(filter)) return filter;
  return std::nullopt;
}

QString rawValue(SessionFilter filter) {
  switch (filter) {
    case SessionFilter::live: return QStringLiteral("live");
    case SessionFilter::all: return QStringLiteral("all");
    case SessionFilter::favorites: return QStringLiteral("favorites");
  }
  return {};
}

}  // namespace SessionFilters
