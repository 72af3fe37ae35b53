#include "fleet/fleet_snapshot.h"

#include <algorithm>

QList<FleetRow> FleetSnapshot::rowsIn(FleetState state) const {
  QList<FleetRow> matching;
  std::copy_if(rows.cbegin(), rows.cend(), std::back_inserter(matching), [&](const FleetRow& r) { return r.state == state; });
  return matching;
}

int FleetSnapshot::count(FleetState state) const {
  return static_cast<int>(std::count_if(rows.cbegin(), rows.cend(), [&](const FleetRow& r) { return r.state == state; }));
}

std::optional<FleetSnapshot::Bands> FleetSnapshot::fleetBands() const {
  std::optional<Bands> bands;
  for (const FleetRow& row : rows) {
    if (!row.totals) continue;
    if (!bands) bands = Bands{};
    bands->working += row.totals->working;
    bands->awaiting += row.totals->awaitingHuman;
    bands->idle += row.totals->idle;
  }
  return bands;
}
