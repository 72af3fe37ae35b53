// One card of the fleet as the roll-up sees it.
#pragma once

#include <QDateTime>
#include <QString>
#include <QUuid>
#include <optional>

#include "report/live_totals.h"
#include "bridge/agent_harness.h"
#include "fleet/fleet_state.h"

struct FleetRow {
  QUuid cardId;
  std::optional<QString> sessionId;  // with a live session only
  FleetState state = FleetState::repouso;
  QString name;
  QString project;                  // the last path component of the card's folder
  std::optional<double> elapsed;    // seconds in the current situation
  std::optional<WaitHolder> holder;  // waiting rows only
  std::optional<QString> detail;    // waiting rows only
  std::optional<LiveTotals> totals;
  std::optional<QString> groupHex;
  std::optional<AgentHarness> harness;
  std::optional<QDateTime> cacheBarArmedAt;
  double cacheBarTTL = 0;

  bool operator==(const FleetRow&) const = default;
};
