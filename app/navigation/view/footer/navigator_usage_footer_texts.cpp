#include "navigation/view/footer/navigator_usage_footer_texts.h"

#include "kit/localization_manager.h"
#include "usage/usage_format.h"

namespace NavigatorUsageFooterTexts {

FleetArguments fleetArguments(const CardFleet::FleetUsage& usage) { return {usage.megabytes / 1024.0, usage.cpuPercent}; }

QString fleetText(const std::optional<CardFleet::FleetUsage>& usage) {
  if (!usage) return localized(QStringLiteral("Navigator Usage Fleet Empty"));
  const FleetArguments arguments = fleetArguments(*usage);
  return localizedFormat(QStringLiteral("Cockpit Fleet Usage"),
                         {QString::number(arguments.gibibytes, 'f', 1), QString::number(arguments.cpuPercent, 'f', 1)});
}

QString sessionPercentText(const std::optional<double>& percent) {
  const std::optional<qint64> rounded = percent ? UsageFormat::roundedInteger(*percent) : std::nullopt;
  return rounded ? QString::number(*rounded) + QLatin1Char('%') : QStringLiteral("—");
}

}  // namespace NavigatorUsageFooterTexts
