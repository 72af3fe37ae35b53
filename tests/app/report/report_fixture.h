// A report built from log lines, summaries and windows over a custom range, in UTC unless a
// calendar is given.
#pragma once

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QStringList>

#include "report/report_builder.h"
#include "report_log_lines.h"

namespace reportlog {

inline QDateTime at(double seconds) { return QDateTime::fromMSecsSinceEpoch(std::llround(seconds * 1000), Qt::UTC); }

inline SessionSummary summary(const QString& id, double first, double last, qint64 turns, std::optional<double> cost,
                              const QString& project = {}) {
  SessionSummary s;
  s.sessionId = id;
  s.projectLabel = project;
  s.cwd = project.isEmpty() ? QString() : "/src/" + project;
  s.firstAt = at(first);
  s.lastAt = at(last);
  s.turns = turns;
  s.tokens = turns * 1000;
  s.cost = cost;
  if (turns > 0) s.byModel = {{"claude-opus-4-5-20251101", turns, turns * 1000, cost}};
  return s;
}

struct ReportInput {
  QStringList lines;
  QList<SessionSummary> summaries;
  QHash<QString, GroupTag> groups;
  QHash<QString, QString> liveNames;
  ReportFilters filters;
  TimeboxSpec timebox;
  ReportCalendar calendar = calendarIn("UTC");
  QList<UsageWindow> closedWindows;
  qint64 ceilingHits = 0;
  std::optional<QuotaDiagnostics> diagnostics;

  ReportInput& range(double from, double to) {
    filters.preset = ReportRangePreset::custom;
    filters.customRange = DateInterval{from, to};
    return *this;
  }
  ReportSnapshot build(double now) const {
    return ReportBuilder::build(read(lines), summaries, groups, liveNames, filters, timebox, calendar, now,
                                closedWindows, ceilingHits, diagnostics);
  }
};

}  // namespace reportlog
