// A week whose transcripts hold a priced and an unpriced model, read through the usage scanner as
// the app reads them: the report built over it, and the usage panel's aggregates of the same
// turns. Session "MIX" has two priced turns and one of a model the price table does not know;
// session "P" one priced turn.
#pragma once

#include <QDir>

#include "report_fixture.h"
#include "support/transcript_files.h"
#include "usage/usage_log_scanner.h"

namespace unpricedweek {

inline constexpr const char* kUnknownModel = "mystery-model-9";

struct Week {
  ReportSnapshot report;
  UsageAggregates usage;  // the panel's figures over the same range
};

// Its own projects folder, so that other tests' transcripts in the HOME stay out of it.
inline QString projectsRoot() { return QDir::homePath() + "/unpriced-week/projects"; }

inline void writeSession(const QString& sessionId, const QList<std::pair<double, QString>>& turns) {
  const QString folder = projectsRoot() + "/-src-alpha";
  QDir().mkpath(folder);
  QByteArray bytes;
  for (const auto& [at, model] : turns) {
    const QString when = reportlog::at(at).toString(Qt::ISODate);
    bytes += transcripts::user(when, "go");
    bytes += transcripts::assistant(when, "done", transcripts::usage(40'000, 20'000, 0, 100'000, 0, 0), model);
  }
  transcripts::write(folder + "/" + sessionId + ".jsonl", bytes);
}

inline Week week() {
  const double wed10 = reportlog::utc(2025, 3, 12, 10);
  writeSession("MIX", {{wed10, "claude-sonnet-4-5-20250929"}, {wed10 + 600, "claude-sonnet-4-5-20250929"},
                       {wed10 + 1200, kUnknownModel}});
  writeSession("P", {{wed10 + 3600, "claude-opus-4-5-20251101"}});
  const double from = reportlog::utc(2025, 3, 10, 0);
  const double to = reportlog::utc(2025, 3, 17, 0);
  UsageLogScanner::Options options;
  options.projectsRoot = projectsRoot();
  options.now = [to] { return QDateTime::fromSecsSinceEpoch(static_cast<qint64>(to) + 86400, Qt::UTC); };
  UsageLogScanner scanner(options);
  scanner.scan(std::nullopt);
  const QDateTime since = QDateTime::fromSecsSinceEpoch(static_cast<qint64>(from), Qt::UTC);
  reportlog::ReportInput input;
  input.range(from, to);
  input.summaries = scanner.summaries(since);
  input.lines = {reportlog::phase(wed10, "MIX", "working"), reportlog::ended(wed10 + 1200, "MIX")};
  return {input.build(to + 86400), scanner.aggregates(since, 100)};
}

// The report's model share of `name`; none when it has no such model.
inline std::optional<ModelShare> model(const ReportSnapshot& report, const QString& name) {
  for (const ModelShare& share : report.models)
    if (share.name == name) return share;
  return std::nullopt;
}

}  // namespace unpricedweek
