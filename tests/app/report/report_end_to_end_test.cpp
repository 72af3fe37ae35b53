// The report over what the app's own readers give: a month file of the activity log read through
// the log, and the summaries and closed windows of the usage scanner over a transcript tree.
#include <gtest/gtest.h>

#include <QDir>

#include "report/activity_log.h"
#include "report/report_builder.h"
#include "report_log_lines.h"
#include "support/test_env.h"
#include "support/transcript_files.h"
#include "unpriced_week.h"
#include "usage/usage_log_scanner.h"

using namespace reportlog;

namespace {

QString isoUtc(double seconds) {
  return QDateTime::fromSecsSinceEpoch(static_cast<qint64>(seconds), Qt::UTC).toString(Qt::ISODate);
}

void writeTranscript(const QString& project, const QString& sessionId, const QList<double>& turns, const QString& model) {
  const QString folder = QDir::homePath() + "/.claude/projects/" + project;
  QDir().mkpath(folder);
  QByteArray bytes;
  for (const double t : turns) {
    bytes += transcripts::user(isoUtc(t - 5), "go");
    bytes += transcripts::assistant(isoUtc(t), "done", transcripts::usage(100, 50, 0, 0, 0, 0), model);
  }
  transcripts::write(folder + "/" + sessionId + ".jsonl", bytes);
}

TEST(ReportEndToEnd, AWeekFromTheLogAndTheTranscripts) {
  const double wed10 = utc(2025, 3, 12, 10);
  // Priced turns 10:00 to 10:30, so the window closes at 10:30; another session's unpriced turn.
  writeTranscript("-src-alpha", "S1", {wed10, wed10 + 900, wed10 + 1800}, "claude-sonnet-4-5-20250929");
  writeTranscript("-src-beta", "U1", {utc(2025, 3, 16, 15)}, "mystery-model-9");

  const QString folder = QDir::homePath() + "/.ambrel/activity";
  QDir().mkpath(folder);
  const QStringList lines{phase(wed10, "S1", "working"), ended(wed10 + 1200, "S1"),
                          phase(wed10 + 2400, "A", "working"), phase(wed10 + 2400, "B", "working"),
                          ended(wed10 + 6000, "A"), ended(wed10 + 6000, "B"),
                          phase(utc(2025, 3, 10, 8), "M", "working"), ended(utc(2025, 3, 10, 10), "M"),
                          phase(utc(2025, 3, 15, 11), "SAT", "working"), ended(utc(2025, 3, 15, 12), "SAT")};
  testenv::writeFile(folder + "/2025-03.jsonl", (lines.join('\n') + '\n').toUtf8());

  const double from = utc(2025, 3, 10, 0);
  const double to = utc(2025, 3, 17, 0);
  const ActivityEvents events = ActivityLog(folder).events(from, to);
  // The scanner keeps 90 days before its now: now is the week after the fixture's.
  UsageLogScanner::Options options;
  options.now = [to] { return QDateTime::fromSecsSinceEpoch(static_cast<qint64>(to) + 86400, Qt::UTC); };
  UsageLogScanner scanner(options);
  scanner.scan(std::nullopt);
  const QDateTime since = QDateTime::fromSecsSinceEpoch(static_cast<qint64>(from), Qt::UTC);
  const QList<UsageWindow> windows = scanner.aggregates(since, 100).windows;
  const QList<SessionSummary> summaries = scanner.summaries(since);
  ASSERT_EQ(summaries.size(), 2);

  ReportFilters filters;
  filters.preset = ReportRangePreset::custom;
  filters.customRange = DateInterval{from, to};
  const ReportSnapshot s = ReportBuilder::build(events, summaries, {}, {}, filters, TimeboxSpec::standard(),
                                                calendarIn("UTC"), to + 86400, windows, 0, std::nullopt);

  // A and B work the same hour: both count in agent hours, once on the wall clock.
  EXPECT_EQ(s.totals.agentHours, 1200 + 3600 + 3600 + 7200 + 3600);
  EXPECT_EQ(s.totals.wallWorking, 1200 + 3600 + 7200 + 3600);
  QStringList order;
  for (const ReportRow& row : s.rows) order << row.sessionId;
  EXPECT_EQ(order, (QStringList{"M", "SAT", "A", "B", "S1", "U1"}));
  ASSERT_EQ(s.days.size(), 5);
  EXPECT_EQ(s.days[0].segments, (QList<ActivitySegment>{{"M", ReportBand::working, utc(2025, 3, 10, 9), utc(2025, 3, 10, 10)}}));
  EXPECT_EQ(s.days[0].workingOutside, 3600);
  for (const ReportDay& day : s.days)
    for (const ActivitySegment& segment : day.segments) EXPECT_NE(segment.sessionId, "SAT");
  EXPECT_GT(s.totals.cost.value_or(0), 0) << "U1's unpriced turn is left out";
  EXPECT_EQ(s.totals.unpricedTokens, 150);
  ASSERT_TRUE(s.totals.measuredCost.has_value());
  EXPECT_GT(*s.totals.measuredCost, 0);
  // The window closed at 10:30; A and B resumed at 10:40.
  EXPECT_EQ(s.totals.deadTimeMedian, 600);
  EXPECT_EQ(s.totals.deadTimeHistogram, (WindowDeadTimeAnalysis::Histogram{1, 0, 0, 0}));
  EXPECT_TRUE(QDir(QDir::homePath() + "/.ambrel/system-sessions").exists());
}

}  // namespace

namespace {

// A model the price table does not know leaves its tokens out of the report's cost, as the usage
// panel leaves them out: the two give the same total and the same count of unpriced tokens.
TEST(ReportEndToEnd, TheCostTotalsWhatIsPricedAsTheUsagePanelDoes) {
  const unpricedweek::Week week = unpricedweek::week();
  const ReportSnapshot& s = week.report;
  ASSERT_GT(week.usage.totalCost, 0);
  ASSERT_GT(week.usage.unpricedTokens, 0);
  ASSERT_TRUE(s.totals.cost.has_value());
  EXPECT_DOUBLE_EQ(*s.totals.cost, week.usage.totalCost);
  EXPECT_EQ(s.totals.unpricedTokens, week.usage.unpricedTokens);

  const auto unknown = unpricedweek::model(s, unpricedweek::kUnknownModel);
  ASSERT_TRUE(unknown);
  EXPECT_EQ(unknown->cost, std::nullopt);
  EXPECT_EQ(unknown->costShare, std::nullopt);
  double priced = 0;
  for (const ModelShare& share : s.models) {
    if (share.name == unpricedweek::kUnknownModel) continue;
    ASSERT_TRUE(share.cost && share.costShare) << share.name.toStdString();
    EXPECT_DOUBLE_EQ(*share.costShare, *share.cost / *s.totals.cost);
    priced += *share.cost;
  }
  EXPECT_DOUBLE_EQ(priced, *s.totals.cost) << "the models' costs add up to the total";
  // MIX, the measured session, has an unpriced turn: its priced turns still count.
  const auto sonnet = unpricedweek::model(s, "Sonnet 4.5");
  ASSERT_TRUE(sonnet && sonnet->cost);
  EXPECT_DOUBLE_EQ(s.totals.measuredCost.value_or(-1), *sonnet->cost);
  ASSERT_EQ(s.groups.size(), 1);
  EXPECT_EQ(s.groups[0].cost, s.totals.cost);
}

}  // namespace
