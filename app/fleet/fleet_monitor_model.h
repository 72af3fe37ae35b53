// What the fleet monitor's view shows at one refresh: the fleet, the newest alerts and their
// counts, the spine's orientation, open direction and cross anchor, the body's height cap, the
// floated card, the race and pin switches with the race totals, and the moment it was taken (for
// ages and clocks). A plain value: two equal models draw the same view. Any thread.
#pragma once

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QUuid>
#include <optional>

#include "alerts/alert_event.h"
#include "kit/placement/cross_anchor.h"
#include "fleet/fleet_snapshot.h"
#include "kit/placement/monitor_orientation.h"
#include "kit/placement/open_direction.h"
#include "fleet/race_standing.h"
#include "usage/session_tokens.h"

struct FleetMonitorModel {
  static constexpr int kListedAlerts = 5;
  static constexpr int kShownStandings = 12;

  FleetSnapshot snapshot;
  QList<AlertEvent> alerts;  // the newest first, at most five
  int totalAlertCount = 0;
  int unreadAlertCount = 0;
  MonitorOrientation orientation = MonitorOrientation::vertical;
  OpenDirection direction = OpenDirection::right;
  CrossAnchor anchor = CrossAnchor::top;
  double maxBodyHeight = 0;
  std::optional<QUuid> floatedSessionId;
  bool race = false;
  QHash<QString, SessionTokens> raceTotals;
  bool pinned = false;
  QDateTime now;

  bool operator==(const FleetMonitorModel&) const = default;

  // The first `count` events after a stable sort by time, newest first.
  static QList<AlertEvent> latestAlerts(const QList<AlertEvent>& events, int count = kListedAlerts);
  // The race's standings, leader first.
  QList<RaceStanding> standings() const;
  bool selected(const QUuid& cardId) const { return floatedSessionId && *floatedSessionId == cardId; }
};
