// The phone's one JSON document of the whole system, and the records inside it. Plain values:
// gathered on the main thread, written on the network thread (MobileSnapshotJson).
#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QUuid>
#include <cstdint>
#include <optional>
#include <utility>

#include "alerts/alert_event.h"
#include "decisions/pending_decision.h"
#include "fleet/fleet_snapshot.h"
#include "usage/session_tokens.h"

struct MobileProcessUsage {
  double megabytes = 0;   // resident bytes / 1,048,576
  double cpuPercent = 0;  // CPU fraction × 100
  bool operator==(const MobileProcessUsage&) const = default;
};

struct MobileDayPoint {
  QDateTime day;  // the start of the local calendar day
  qint64 tokens = 0;
  bool operator==(const MobileDayPoint&) const = default;
};

struct MobileSessionWindow {
  QDateTime start;
  QDateTime end;
  qint64 tokens = 0;
  bool operator==(const MobileSessionWindow&) const = default;
};

struct MobileProjectionPoint {
  QDateTime day;
  double percent = 0;
  bool projected = false;
  bool operator==(const MobileProjectionPoint&) const = default;
};

struct MobileModelShare {
  QString label;  // the model's short name
  qint64 tokens = 0;
  double cost = 0;  // US dollars
  bool operator==(const MobileModelShare&) const = default;
};

struct MobileWorktreeRow {
  QString name;  // the folder's last path component
  std::optional<QString> branch;
  std::optional<int> dirty, ahead, behind;  // absent until the status is measured
  std::optional<int> unpushed, unpulled;    // absent also without an upstream
  std::optional<QString> originBase;
  bool originForked = false;
  bool isMain = false;
  bool operator==(const MobileWorktreeRow&) const = default;
};

struct MobileReportInsights {
  QList<std::int64_t> hourlyMinutes = QList<std::int64_t>(24, 0);  // hour 0 first
  std::optional<qint64> deadTimeMedianMinutes;
  std::optional<double> windowUtilizationPercent;
  std::optional<qint64> humanLatencyMedianMinutes;
  QString planAdviceText;
  std::optional<double> parallelism;
  QDateTime generatedAt;
  bool operator==(const MobileReportInsights&) const = default;
};

struct MobileFleetSnapshot {
  FleetSnapshot fleet;
  QList<AlertEvent> alerts;  // newest first
  int unreadAlertCount = 0;
  QList<std::pair<QString, SessionTokens>> raceTotals;           // by agent session id
  QList<std::pair<QUuid, MobileProcessUsage>> raceProcessUsage;  // by card id
  QList<PendingDecision> pendingDecisions;
  std::optional<double> fleetMemoryMB;
  std::optional<double> fleetCPUPercent;
  std::optional<double> sessionPercent;
  std::optional<QDateTime> sessionResetsAt;
  std::optional<double> weeklyPercent;
  std::optional<QDateTime> weeklyResetsAt;
  std::optional<int> burnMinutes;
  std::optional<double> burnTokensPerMinute;
  std::optional<double> burnRatePercent;
  int teamsCount = 0;
  int workspacesCount = 0;
  int projectsCount = 0;
  int favoritesCount = 0;
  int permissionsGranted = 0;
  int permissionsTotal = 5;
  QList<MobileDayPoint> dailyTokens;
  QList<MobileWorktreeRow> worktreeRows;
  qint64 quotaCeilingHits = 0;
  std::optional<double> weeklyProjectedPercent;
  QList<MobileProjectionPoint> weeklyProjectionPoints;
  std::optional<QDateTime> weeklyProjectionCrossing;
  QList<MobileSessionWindow> sessionWindows;
  std::optional<double> todayCost;
  QList<MobileModelShare> modelShares;
  std::optional<MobileReportInsights> reportInsights;
  QDateTime generatedAt;
};
