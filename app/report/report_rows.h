// The rows of a report: each session of the range with its usage summary, its activity cut to
// the range and its decisions; the processes only seen; the report order.
#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <algorithm>

#include "catalog/session_summary.h"
#include "report/group_tag.h"
#include "report/out_of_scope_row.h"
#include "report/report_filters.h"
#include "report/report_row.h"
#include "report/session_timeline.h"
#include "report/unscoped_session.h"
#include "kit/date_interval.h"

namespace ReportRows {

struct Decisions {
  qint64 count = 0;
  double seconds = 0;
};

// What rows are made of, all of it for one range.
struct Sources {
  const QList<SessionSummary>& summaries;
  const QHash<QString, SessionTimeline>& timelines;  // cut to the range, only those left non-empty
  const QHash<QString, Decisions>& decisions;
  const QHash<QString, GroupTag>& groups;
  const QHash<QString, QString>& liveNames;
  const QHash<QString, QString>& recordedNames;  // the names the activity log's phase records carried
  DateInterval range;
};

// One row per session with activity in the range or a summary whose span meets it, less the
// sessions only seen; in timeline order, then summary order.
QList<ReportRow> rows(const Sources& sources, const QList<SessionTimeline>& segmented,
                      const QList<UnscopedSession>& unscoped);
// Seen processes of the range without activity in it that pass the filters, by first sighting.
QList<OutOfScopeRow> outOfScope(const Sources& sources, const QList<UnscopedSession>& unscoped,
                                const ReportFilters& filters);
// Most working time first, then latest `lastAt` (absent as earliest); stable.
void sortRows(QList<ReportRow>& rows);

// The distinct texts `collect` gives over the rows, by Unicode scalar values.
template <typename Collect>
QStringList distinctSorted(const QList<ReportRow>& rows, Collect collect);

// A model id's display name: its short name, else its canonical id.
QString modelDisplayName(const QString& modelId);
// "#" and the first 8 characters of the id (the whole id when shorter).
QString shortIdTitle(const QString& sessionId);

}  // namespace ReportRows

// Text ordered by Unicode scalar values (code points), not by UTF-16 units.
bool reportScalarLess(const QString& a, const QString& b);

template <typename Collect>
QStringList ReportRows::distinctSorted(const QList<ReportRow>& rows, Collect collect) {
  QStringList all;
  for (const ReportRow& row : rows) collect(row, all);
  std::sort(all.begin(), all.end(), reportScalarLess);
  all.erase(std::unique(all.begin(), all.end()), all.end());
  return all;
}
