#include "fleet/fleet_monitor_model.h"

#include <algorithm>

#include "fleet/token_race.h"

QList<AlertEvent> FleetMonitorModel::latestAlerts(const QList<AlertEvent>& events, int count) {
  QList<AlertEvent> sorted = events;
  std::stable_sort(sorted.begin(), sorted.end(), [](const AlertEvent& a, const AlertEvent& b) { return a.at > b.at; });
  if (sorted.size() > count) sorted.resize(count);
  return sorted;
}

QList<RaceStanding> FleetMonitorModel::standings() const { return TokenRace::standings(snapshot.rows, raceTotals); }
