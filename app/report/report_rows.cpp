#include "report/report_rows.h"

#include <QSet>
#include <algorithm>
#include <limits>

#include "report/report_builder.h"
#include "transcripts/usage_pricing.h"
#include "kit/text/graphemes.h"
#include "kit/paths.h"

namespace {

double rowSeconds(const QDateTime& moment) { return static_cast<double>(moment.toMSecsSinceEpoch()) / 1000.0; }

std::optional<QString> trimmedText(const std::optional<QString>& text) {
  if (!text) return std::nullopt;
  QString trimmed = text->trimmed();
  if (trimmed.isEmpty()) return std::nullopt;
  return trimmed;
}

// The first summary of each id.
QHash<QString, const SessionSummary*> summariesById(const QList<SessionSummary>& summaries) {
  QHash<QString, const SessionSummary*> byId;
  for (const SessionSummary& summary : summaries)
    if (!byId.contains(summary.sessionId)) byId.insert(summary.sessionId, &summary);
  return byId;
}

// The summary's span meets the range, both ends included.
bool summaryMeets(const SessionSummary& summary, const DateInterval& range) {
  if (!summary.firstAt.isValid() || !summary.lastAt.isValid()) return false;
  return rowSeconds(summary.lastAt) >= range.start && rowSeconds(summary.firstAt) <= range.end;
}

std::optional<QString> nameIn(const QHash<QString, QString>& names, const QString& id) {
  const auto found = names.constFind(id);
  return found != names.cend() ? trimmedText(*found) : std::nullopt;
}

// The session's live name, else the one its recorded phases carried: a card asleep, closed or left
// behind by a quit still reads as it was named.
QString rowTitle(const QString& id, const SessionSummary* summary, const ReportRows::Sources& sources) {
  if (summary)
    if (const auto name = trimmedText(summary->name)) return *name;
  if (summary)
    if (const auto title = trimmedText(summary->title)) return *title;
  if (const auto live = nameIn(sources.liveNames, id)) return *live;
  if (const auto recorded = nameIn(sources.recordedNames, id)) return *recorded;
  if (summary)
    if (const auto slug = trimmedText(summary->slug)) return *slug;
  if (summary)
    if (const auto folder = trimmedText(Paths::lastPathComponent(summary->cwd))) return *folder;
  return ReportRows::shortIdTitle(id);
}

ReportRow makeRow(const QString& id, const SessionSummary* summary, const ReportRows::Sources& sources) {
  ReportRow row;
  row.sessionId = id;
  row.title = rowTitle(id, summary, sources);
  if (const auto group = sources.groups.constFind(id); group != sources.groups.cend()) row.group = *group;
  if (const auto timeline = sources.timelines.constFind(id); timeline != sources.timelines.cend()) {
    row.timeline = *timeline;
    row.firstAt = timeline->segments.first().start;
    row.lastAt = timeline->segments.last().end;
  }
  if (const auto decisions = sources.decisions.constFind(id); decisions != sources.decisions.cend()) {
    row.decisions = decisions->count;
    row.decisionTime = decisions->seconds;
  }
  if (!summary) return row;
  row.project = summary->projectLabel;
  row.cwd = summary->cwd;
  row.firstAt = rowSeconds(summary->firstAt);
  row.lastAt = rowSeconds(summary->lastAt);
  row.turns = summary->turns;
  row.tokens = summary->tokens;
  row.cost = summary->cost;
  for (SessionSlice model : summary->byModel) {
    model.label = ReportRows::modelDisplayName(model.label);
    row.models << model;
  }
  if (!row.models.isEmpty()) row.topModel = row.models.first().label;
  row.skills = summary->bySkill;
  row.agents = summary->byAgent;
  for (const qint64 calls : summary->mcpCalls) row.mcpCalls += calls;
  return row;
}

}  // namespace

bool reportScalarLess(const QString& a, const QString& b) {
  // UTF-16 order puts U+1F600 (a surrogate pair) before U+FF21; code points do not.
  const QList<uint> left = a.toUcs4();
  const QList<uint> right = b.toUcs4();
  return std::lexicographical_compare(left.begin(), left.end(), right.begin(), right.end());
}

namespace ReportRows {

QString modelDisplayName(const QString& modelId) { return UsagePricing::shortName(UsagePricing::canonical(modelId)); }

QString shortIdTitle(const QString& sessionId) {
  const std::vector<qsizetype> bounds = Graphemes::boundaries(sessionId);
  const std::size_t characters = bounds.size() - 1;
  const qsizetype cut = characters > 8 ? bounds[8] : sessionId.size();
  return QLatin1Char('#') + sessionId.left(cut);
}

QList<ReportRow> rows(const Sources& sources, const QList<SessionTimeline>& segmented,
                      const QList<UnscopedSession>& unscoped) {
  const QHash<QString, const SessionSummary*> byId = summariesById(sources.summaries);
  QSet<QString> onlySeen;
  for (const UnscopedSession& seen : unscoped)
    if (!sources.timelines.contains(seen.sessionId)) onlySeen.insert(seen.sessionId);
  QList<QString> ids;
  QSet<QString> taken;
  const auto take = [&](const QString& id) {
    if (!onlySeen.contains(id) && !taken.contains(id)) {
      taken.insert(id);
      ids << id;
    }
  };
  for (const SessionTimeline& timeline : segmented)
    if (sources.timelines.contains(timeline.sessionId)) take(timeline.sessionId);
  for (const SessionSummary& summary : sources.summaries)
    if (summaryMeets(summary, sources.range)) take(summary.sessionId);

  QList<ReportRow> result;
  result.reserve(ids.size());
  for (const QString& id : std::as_const(ids)) result << makeRow(id, byId.value(id), sources);
  return result;
}

QList<OutOfScopeRow> outOfScope(const Sources& sources, const QList<UnscopedSession>& unscoped,
                                const ReportFilters& filters) {
  const QHash<QString, const SessionSummary*> byId = summariesById(sources.summaries);
  QList<OutOfScopeRow> result;
  for (const UnscopedSession& seen : unscoped) {
    if (seen.lastSeen < sources.range.start || seen.firstSeen > sources.range.end) continue;
    if (sources.timelines.contains(seen.sessionId)) continue;
    const SessionSummary* summary = byId.value(seen.sessionId);
    OutOfScopeRow row;
    row.sessionId = seen.sessionId;
    if (const auto name = trimmedText(seen.name))
      row.name = *name;
    else if (const auto title = summary ? trimmedText(summary->title) : std::nullopt)
      row.name = *title;
    else
      row.name = shortIdTitle(seen.sessionId);
    row.project = summary ? summary->projectLabel : Paths::lastPathComponent(seen.cwd);
    row.pid = seen.pid;
    row.firstSeen = std::max(sources.range.start, seen.firstSeen);
    row.lastSeen = std::min(sources.range.end, seen.lastSeen);
    if (const auto group = sources.groups.constFind(seen.sessionId); group != sources.groups.cend()) row.group = *group;
    if (summary) {
      row.turns = summary->turns;
      row.cost = summary->cost;
    }
    if (ReportBuilder::matchesUnscoped(row, filters)) result << row;
  }
  std::stable_sort(result.begin(), result.end(),
                   [](const OutOfScopeRow& a, const OutOfScopeRow& b) { return a.firstSeen < b.firstSeen; });
  return result;
}

void sortRows(QList<ReportRow>& rows) {
  const auto last = [](const ReportRow& row) { return row.lastAt.value_or(-std::numeric_limits<double>::infinity()); };
  std::stable_sort(rows.begin(), rows.end(), [&](const ReportRow& a, const ReportRow& b) {
    const double wa = a.workingTime();
    const double wb = b.workingTime();
    if (wa != wb) return wa > wb;
    return last(a) > last(b);
  });
}

}  // namespace ReportRows
