// The running totals of one session while the usage history folds its turns; turned into a
// SessionSummary at the end.
#pragma once

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QMap>
#include <QString>
#include <optional>

#include "catalog/session_slice.h"
#include "catalog/session_summary.h"
#include "transcripts/usage_turn.h"

struct SessionAccumulator {
  struct Tally {
    qint64 turns = 0;
    qint64 tokens = 0;
    double cost = 0;
    bool unpriced = false;
  };

  QString cwd;
  std::optional<QString> title;
  std::optional<QString> name;
  std::optional<QString> slug;
  std::optional<QDateTime> firstAt;
  std::optional<QDateTime> lastAt;
  qint64 turns = 0;
  qint64 tokens = 0;
  qint64 output = 0;
  qint64 cacheRead = 0;
  double cost = 0;
  double costWithoutCache = 0;
  bool hasUnpriced = false;
  qint64 subagentTurns = 0;
  double subagentCost = 0;
  bool subagentUnpriced = false;
  QHash<QString, Tally> models;
  QHash<QString, Tally> skills;
  QHash<QString, Tally> agents;
  QMap<QString, qint64> mcpCalls;
  qint64 mcpResultChars = 0;
  QMap<QString, qint64> filesTouched;
  QMap<QString, qint64> effort;

  void fold(const UsageTurn& turn);
  // None when nothing was folded.
  std::optional<SessionSummary> summary(const QString& id, const QString& projectLabel) const;
  // By cost (a missing one counting 0), highest first; equal costs by tokens, highest first.
  static QList<SessionSlice> slices(const QHash<QString, Tally>& table);
};
