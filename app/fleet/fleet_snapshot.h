// The fleet at one moment: its rows in roll-up order, and the counts and band sums read off them.
#pragma once

#include <QList>
#include <optional>

#include "fleet/fleet_row.h"

struct FleetSnapshot {
  struct Bands {
    double working = 0;
    double awaiting = 0;
    double idle = 0;
    bool operator==(const Bands&) const = default;
  };

  QList<FleetRow> rows;

  bool operator==(const FleetSnapshot&) const = default;

  // The rows in `state`, in snapshot order.
  QList<FleetRow> rowsIn(FleetState state) const;
  int esperando() const { return count(FleetState::esperando); }
  int trabalhando() const { return count(FleetState::trabalhando); }
  int repouso() const { return count(FleetState::repouso); }
  // Sums of working, awaiting-human and idle seconds over the rows with totals; none when no row
  // has any.
  std::optional<Bands> fleetBands() const;

 private:
  int count(FleetState state) const;
};
