// The texts of the navigator's usage footer, without widgets: the fleet summary (the memory of all
// sampled card processes in gibibytes and their CPU use) or the empty text, and the plan session's
// percentage, rounded half away from zero, or "—" when absent or not finite.
//
// Pure functions, main thread (they look up the interface language).
#pragma once

#include <QString>
#include <optional>

#include "cockpit/card_fleet.h"

namespace NavigatorUsageFooterTexts {

// The two arguments the fleet format gets: megabytes / 1024 and the CPU percentage.
struct FleetArguments {
  double gibibytes = 0;
  double cpuPercent = 0;
};

FleetArguments fleetArguments(const CardFleet::FleetUsage& usage);
// "Cockpit Fleet Usage" filled, or "Navigator Usage Fleet Empty" without samples.
QString fleetText(const std::optional<CardFleet::FleetUsage>& usage);
QString sessionPercentText(const std::optional<double>& percent);

}  // namespace NavigatorUsageFooterTexts
