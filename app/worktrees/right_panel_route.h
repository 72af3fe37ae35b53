// The tab of the workbench's right panel, stored in a workspace by its raw text.
#pragma once

#include <QString>
#include <optional>

enum class RightPanelRoute { explorer, sourceControl };

namespace RightPanelRoutes {

inline QString rawValue(RightPanelRoute route) {
  return route == RightPanelRoute::sourceControl ? QStringLiteral("sourceControl") : QStringLiteral("explorer");
}
// Nothing for a text that is not one of the raw values.
inline std::optional<RightPanelRoute> fromRawValue(const QString& text) {
  if (text == QLatin1String("explorer")) return RightPanelRoute::explorer;
  if (text == QLatin1String("sourceControl")) return RightPanelRoute::sourceControl;
  return std::nullopt;
}

}  // namespace RightPanelRoutes
