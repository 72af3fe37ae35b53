// One session of a report: its usage accounting joined with its activity cut to the range.
// Identified by its session id.
#pragma once

#include <QList>
#include <QString>
#include <optional>

#include "catalog/session_slice.h"
#include "report/group_tag.h"
#include "report/session_timeline.h"

struct ReportRow {
  QString sessionId;
  QString title;    // never empty
  QString project;  // the summary's project label; empty without a summary
  QString cwd;
  std::optional<GroupTag> group;
  std::optional<SessionTimeline> timeline;  // absent without activity in the range
  std::optional<double> firstAt;            // seconds since 1970, not cut to the range
  std::optional<double> lastAt;
  qint64 turns = 0;
  qint64 tokens = 0;
  std::optional<double> cost;
  std::optional<QString> topModel;
  QList<SessionSlice> models;  // labels are display names
  QList<SessionSlice> skills;
  QList<SessionSlice> agents;
  qint64 mcpCalls = 0;
  qint64 decisions = 0;
  double decisionTime = 0;  // seconds within the range

  const QString& id() const { return sessionId; }
  // Seconds of work in the timeline; 0 without one.
  double workingTime() const { return timeline ? timeline->total(ReportBand::working) : 0; }

  bool operator==(const ReportRow&) const = default;
};
