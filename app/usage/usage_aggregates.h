// The totals and breakdowns of one period of usage history, and the dashboard's period choice.
// Plain values: built by the aggregation, read by the views.
#pragma once

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>

#include "usage/usage_window.h"

struct UsageSlice {
  QString label;
  qint64 tokens = 0;
  double cost = 0;  // of its priced turns
  qint64 turns = 0;
  bool unpriced = false;  // a turn of it had no price: its cost is not known
  bool operator==(const UsageSlice&) const = default;
};

struct UsageProjectSlice {
  QString label;
  qint64 tokens = 0;
  double cost = 0;
  qint64 turns = 0;
  qint64 activeDays = 0;
  QList<UsageSlice> byModel;
  bool operator==(const UsageProjectSlice&) const = default;
};

struct UsageDayPoint {
  QDateTime day;  // the start of the local calendar day
  qint64 tokens = 0;
  double cost = 0;
  bool operator==(const UsageDayPoint&) const = default;
};

struct UsageSessionBucket {
  QString label;
  qint64 sessions = 0;
  qint64 turns = 0;
  double cost = 0;
  qint64 avgPromptPerTurn = 0;
  bool operator==(const UsageSessionBucket&) const = default;
};

struct UsageAggregates {
  qint64 turns = 0;
  qint64 sessions = 0;
  qint64 totalTokens = 0;
  qint64 totalOutput = 0;
  qint64 totalCacheRead = 0;
  double totalCost = 0;
  qint64 unpricedTokens = 0;
  double totalCostWithoutCache = 0;
  qint64 cacheWrite5m = 0;
  qint64 cacheWrite1h = 0;
  QMap<QString, qint64> byEffort;
  qint64 subagentTurns = 0;
  double subagentCost = 0;
  QMap<int, qint64> byHour;  // local hour 0-23 -> tokens
  QList<UsageSessionBucket> sessionBuckets;
  qint64 longestSessionTurns = 0;
  double peakDayCost = 0;
  QList<QDateTime> quotaCeilingHits;
  QList<UsageSlice> byModel;
  QList<UsageProjectSlice> byProject;
  QList<UsageDayPoint> daily;
  QList<UsageWindow> windows;

  bool operator==(const UsageAggregates&) const = default;
};

// The dashboard's period: the last 604,800 s, or everything.
enum class UsageRange { week, all };
