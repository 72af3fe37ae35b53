#include "cockpit/cockpit_layout.h"

#include "kit/localization_manager.h"

namespace CockpitGrid {

std::optional<CockpitLayout> layoutFromRaw(const QString& raw) {
  if (raw == QLatin1String("one")) return CockpitLayout::one;
  if (raw == QLatin1String("two")) return CockpitLayout::two;
  if (raw == QLatin1String("four")) return CockpitLayout::four;
  if (raw == QLatin1String("dynamic")) return CockpitLayout::dynamic;
  return std::nullopt;
}

QString rawValue(CockpitLayout layout) {
  switch (layout) {
    case CockpitLayout::one: return QStringLiteral("one");
    case CockpitLayout::two: return QStringLiteral("two");
    case CockpitLayout::four: return QStringLiteral("four");
    case CockpitLayout::dynamic: return QStringLiteral("dynamic");
  }
  return QStringLiteral("two");
}

std::optional<CockpitDensity> densityFromRaw(qint64 raw) {
  if (raw < 0 || raw > 3) return std::nullopt;
  return static_cast<CockpitDensity>(raw);
}

int rawValue(CockpitDensity density) { return static_cast<int>(density); }

QString label(CockpitLayout layout) {
  switch (layout) {
    case CockpitLayout::one: return localized(QStringLiteral("Cockpit Layout One"));
    case CockpitLayout::two: return localized(QStringLiteral("Cockpit Layout Two"));
    case CockpitLayout::four: return localized(QStringLiteral("Cockpit Layout Four"));
    case CockpitLayout::dynamic: return localized(QStringLiteral("Cockpit Layout Dynamic"));
  }
  return {};
}

}  // namespace CockpitGrid
