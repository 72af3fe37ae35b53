// Rolls the cards up into the fleet: one row per card that has not exited, each waiting on the
// user, working or resting, sorted waiting first and the longest wait first. Pure functions on
// values; any thread.
#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

#include "fleet/fleet_input.h"
#include "fleet/fleet_snapshot.h"

namespace FleetRollup {

FleetSnapshot build(const QList<FleetInput>& inputs, const QDateTime& now);
// Stable: by state (waiting, working, resting), then the longer elapsed time first (a row with
// one before a row without), then by name in the current locale's order (case-insensitive,
// digits by value). Rows equal in all three keep their order.
QList<FleetRow> ordenar(QList<FleetRow> rows);

FleetState state(const std::optional<LiveSession>& live, bool hasPendingDecision);
std::optional<WaitHolder> holder(const std::optional<LiveSession>& live, const std::optional<PendingDecision>& pending);
std::optional<QString> detail(const std::optional<LiveSession>& live, const std::optional<PendingDecision>& pending);
// Seconds since the decision arrived, else since the agent's last status change; never negative.
std::optional<double> elapsed(const std::optional<LiveSession>& live, const std::optional<PendingDecision>& pending,
                              const QDateTime& now);

}  // namespace FleetRollup
