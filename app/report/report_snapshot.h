// One built activity report: the rows that pass the filters, the totals, the gaps and segments
// cut to the range, the working days, the shares and roll-ups, and the filter choices. Immutable
// once built; the report screen, the document and the phone only read it.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

#include "report/activity_segment.h"
#include "report/group_rollup.h"
#include "report/model_share.h"
#include "report/out_of_scope_row.h"
#include "report/report_day.h"
#include "report/report_row.h"
#include "report/report_share.h"
#include "report/report_totals.h"
#include "kit/date_interval.h"

struct ReportSnapshot {
  QList<ReportRow> rows;               // report order
  QList<OutOfScopeRow> outOfScope;     // only when the filters show them
  ReportTotals totals;
  QList<DateInterval> gaps;            // cut to the range
  QList<ActivitySegment> segments;     // the rows' timelines, row after row
  std::optional<DateInterval> range;
  QList<ReportDay> days;               // working days of the range, in calendar order
  double workingOutsideTimebox = 0;    // seconds
  std::optional<double> observedSince; // not cut to the range
  QList<ModelShare> models;
  QList<GroupRollup> groups;
  QList<ReportShare> projectShares;
  QList<ReportShare> skills;
  QList<ReportShare> agents;
  QStringList projects;    // before filtering, by Unicode scalar values
  QStringList modelNames;

  bool operator==(const ReportSnapshot&) const = default;
};
