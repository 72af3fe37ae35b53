#include <gtest/gtest.h>

#include <QDir>
#include <future>

#include "report/report_builder.h"
#include "report/report_block.h"
#include "report_fixture.h"

using namespace reportlog;

namespace {

const double kMonday = utc(2025, 3, 10, 0);
const double kNextMonday = utc(2025, 3, 17, 0);
const double kLater = utc(2025, 4, 1, 0);

ReportInput week() {
  ReportInput input;
  input.range(kMonday, kNextMonday);
  return input;
}

TEST(ReportBuilder, AnEmptyRangeHasZeroCostsAnEmptyHistogramAndMakesTheSystemFolder) {
  const ReportSnapshot s = week().build(kLater);
  EXPECT_TRUE(s.rows.isEmpty() && s.segments.isEmpty() && s.models.isEmpty() && s.groups.isEmpty());
  EXPECT_EQ(s.totals.sessions, 0);
  EXPECT_EQ(s.totals.cost, 0.0);
  EXPECT_EQ(s.totals.measuredCost, 0.0);
  EXPECT_EQ(s.totals.deadTimeHistogram, WindowDeadTimeAnalysis::Histogram{});
  EXPECT_EQ(s.totals.planAdvice, PlanAdvice::none);
  EXPECT_EQ(s.range, (DateInterval{kMonday, kNextMonday}));
  EXPECT_EQ(s.days.size(), 5);
  EXPECT_TRUE(QDir(QDir::homePath() + "/.ambrel/system-sessions").exists());
  const ReportTotals empty;
  EXPECT_FALSE(empty.cost || empty.measuredCost);
  EXPECT_EQ(empty.planAdvice, PlanAdvice::none);
}

TEST(ReportBuilder, ConcurrentWorkAddsUpInAgentHoursButNotOnTheWallClock) {
  ReportInput input = week();
  const double tue = utc(2025, 3, 11, 10);
  input.lines = {phase(tue, "A", "working"), phase(tue, "B", "working"), ended(tue + 3600, "A"),
                 ended(tue + 3600, "B"), phase(tue + 3600, "C", "working"), ended(tue + 4000, "C")};
  const ReportSnapshot s = input.build(kLater);
  EXPECT_EQ(s.totals.agentHours, 7600);
  EXPECT_EQ(s.totals.wallWorking, 4000);
  EXPECT_EQ(s.totals.workBlocks, 3);
  ASSERT_EQ(s.rows.size(), 3);
  EXPECT_EQ(s.rows[2].sessionId, "C");  // least working time last
  EXPECT_EQ(s.rows[2].title, "#C");
  EXPECT_EQ(s.rows[2].firstAt, tue + 3600);
  EXPECT_EQ(s.totals.cost, 0.0);  // no summary: no turns, so the cost stays known
}

TEST(ReportBuilder, DaysCutWorkToTheBoxAndCountTheRestOutside) {
  ReportInput input = week();
  const double mon8 = utc(2025, 3, 10, 8);
  const double sat = utc(2025, 3, 15, 10);
  input.lines = {phase(mon8, "A", "working"), ended(mon8 + 7200, "A"), phase(sat, "W", "working"), ended(sat + 3600, "W"),
                 gap(utc(2025, 3, 10, 12), utc(2025, 3, 10, 12, 30))};
  const ReportSnapshot s = input.build(kLater);
  ASSERT_EQ(s.days.size(), 5);
  const ReportDay& monday = s.days[0];
  EXPECT_EQ(monday.day, kMonday);
  EXPECT_EQ(monday.box, (DateInterval{utc(2025, 3, 10, 9), utc(2025, 3, 10, 18)}));
  EXPECT_EQ(monday.segments, (QList<ActivitySegment>{{"A", ReportBand::working, utc(2025, 3, 10, 9), utc(2025, 3, 10, 10)},
                                                     {std::nullopt, ReportBand::unobserved, utc(2025, 3, 10, 12),
                                                      utc(2025, 3, 10, 12, 30)}}));
  EXPECT_EQ(monday.workingOutside, 3600);
  for (const ReportDay& day : s.days)
    for (const ActivitySegment& segment : day.segments) EXPECT_NE(segment.sessionId, "W");
  // Saturday's hour and Monday's early hour are outside every box.
  EXPECT_EQ(s.workingOutsideTimebox, 7200);
  EXPECT_EQ(s.days[4].day, utc(2025, 3, 14, 0));
}

TEST(ReportBuilder, TheCostLeavesOutAnUnpricedRowAndTheMeasuredCostRowsWithoutActivity) {
  ReportInput input = week();
  const double wed = utc(2025, 3, 12, 10);
  input.lines = {phase(wed, "P", "working"), ended(wed + 600, "P")};
  input.summaries = {summary("P", wed, wed + 600, 4, 1.5, "alpha"), summary("U", wed, wed + 60, 3, std::nullopt, "beta"),
                     summary("Z", wed, wed + 60, 0, std::nullopt, "gamma")};
  const ReportSnapshot s = input.build(kLater);
  EXPECT_EQ(s.totals.cost, 1.5);
  EXPECT_EQ(s.totals.unpricedTokens, 3000) << "U's three turns";
  EXPECT_EQ(s.totals.measuredCost, 1.5);
  EXPECT_EQ(s.totals.sessions, 3);
  EXPECT_EQ(s.totals.measuredSessions, 1);
  EXPECT_EQ(s.totals.turns, 7);
  ASSERT_FALSE(s.rows.isEmpty());
  EXPECT_EQ(s.rows[0].topModel, "Opus 4.5");
  ASSERT_EQ(s.models.size(), 1);
  EXPECT_EQ(s.models[0].name, "Opus 4.5");
  EXPECT_EQ(s.models[0].cost, std::nullopt);
  EXPECT_EQ(s.modelNames, QStringList{"Opus 4.5"});
  EXPECT_EQ(s.projectShares, (QList<ReportShare>{{"alpha", 600, 1}}));
}

TEST(ReportBuilder, WorkAfterAClosedWindowGivesItsDeadTime) {
  ReportInput input = week();
  const double close = utc(2025, 3, 12, 14);
  input.closedWindows = {{at(close - 3600), at(close), 10}, {at(kMonday - 60), at(kMonday - 1), 10},
                         {at(kNextMonday - 7200), at(kNextMonday), 10}};
  input.lines = {phase(close + 600, "A", "working"), ended(close + 1200, "A")};
  input.ceilingHits = 2;
  const ReportSnapshot s = input.build(kLater);
  EXPECT_EQ(s.totals.deadTimeMedian, 600);
  EXPECT_EQ(s.totals.deadTimeHistogram, (WindowDeadTimeAnalysis::Histogram{1, 0, 0, 0}));
  EXPECT_EQ(s.totals.planAdvice, PlanAdvice::planIsTheLimit);
  EXPECT_EQ(s.totals.quotaCeilingHits, 2);
  ASSERT_EQ(s.days.size(), 5);
  EXPECT_EQ(s.days[2].deadTimeWindows, (QList<WindowDeadTime>{{close, close + 600, false}}));
  EXPECT_DOUBLE_EQ(*s.days[2].windowUtilization, 1 / 1.8);
  EXPECT_EQ(s.days[0].windowUtilization, 0.0);
  EXPECT_EQ(s.totals.windowUtilizationMedian, 0.0);
}

TEST(ReportBuilder, ASystemSessionStaysARowButAnchorsItsDeadTime) {
  ReportInput input = week();
  const double close = utc(2025, 3, 12, 14);
  input.closedWindows = {{at(close - 3600), at(close), 10}};
  input.lines = {phase(close + 600, "SYS", "working"), ended(close + 1200, "SYS")};
  SessionSummary system = summary("SYS", close + 600, close + 1200, 1, 0.1);
  system.cwd = QDir::homePath() + "/.ambrel/system-sessions/run-1";
  input.summaries = {system};
  const ReportSnapshot s = input.build(kLater);
  ASSERT_EQ(s.rows.size(), 1);
  EXPECT_EQ(s.totals.deadTimeMedian, std::nullopt);
  EXPECT_EQ(s.totals.deadTimeHistogram, WindowDeadTimeAnalysis::Histogram{});
}

TEST(ReportBuilder, SearchLowercasesAndComposesButFoldsNoAccents) {
  ReportRow row;
  row.sessionId = "S1";
  row.title = "Fix the Beta build";
  row.project = "alpha";
  row.models = {{"Opus 4.5", 1, 1, 0.1}};
  ReportRow accented = row;
  accented.title = QString::fromUtf8("café");
  struct Case {
    const ReportRow* row;
    QString search;
    bool matches;
  };
  const QList<Case> cases{
      {&row, "  ", true},          {&row, "ALPHA BETA", true},    {&row, "alpha\ngamma", false},
      {&row, "opus s1", true},     {&accented, "cafe", false},    {&accented, QString::fromUtf8("cafe\u0301"), true},
      {&accented, QString::fromUtf8("CAFÉ"), true},
  };
  for (const Case& c : cases) {
    ReportFilters filters;
    filters.search = c.search;
    EXPECT_EQ(ReportBuilder::matches(*c.row, filters), c.matches) << c.search.toStdString();
  }
}

TEST(ReportBuilder, FiltersApplyToRowsAndOnlyProjectGroupAndSearchToOutOfScopeRows) {
  ReportInput input = week();
  const double wed = utc(2025, 3, 12, 10);
  input.lines = {phase(wed, "A", "working"), ended(wed + 600, "A"), phase(wed, "H", "handoff"), ended(wed + 60, "H"),
                 QStringLiteral(R"({"v":1,"k":"seen","at":%1,"sid":"O1","pid":5,"cwd":"/src/outside"})").arg(num(wed)),
                 QStringLiteral(R"({"v":1,"k":"seen","at":%1,"sid":"O1"})").arg(num(wed + 300))};
  input.summaries = {summary("O1", wed - 60, wed + 400, 2, 0.2, "")};
  input.summaries[0].title = "  ";
  input.filters.onlyWithWork = true;
  input.filters.model = "Opus 4.5";
  ReportSnapshot s = input.build(kLater);
  EXPECT_TRUE(s.rows.isEmpty());  // A has no model, H no work, O1 is only seen
  ASSERT_EQ(s.outOfScope.size(), 1);
  EXPECT_EQ(s.outOfScope[0], (OutOfScopeRow{"O1", "#O1", "", 5, wed, wed + 300, std::nullopt, 2, 0.2}));

  input.filters = {};
  input.range(kMonday, kNextMonday);
  input.filters.group = GroupFilter::ungrouped();
  input.groups = {{"A", GroupTag{"g1", "Infra", "ff0000"}}};
  s = input.build(kLater);
  ASSERT_EQ(s.rows.size(), 1);
  EXPECT_EQ(s.rows[0].sessionId, "H");
  input.filters.group = GroupFilter::group("g1");
  input.filters.showUnscoped = false;
  s = input.build(kLater);
  ASSERT_EQ(s.rows.size(), 1);
  EXPECT_EQ(s.rows[0].group, (GroupTag{"g1", "Infra", "ff0000"}));
  EXPECT_TRUE(s.outOfScope.isEmpty());
}

TEST(ReportBuilder, TitlesFallThroughTrimmedTextsToTheFirstEightCharacters) {
  ReportInput input = week();
  const double wed = utc(2025, 3, 12, 10);
  const QString emojiId = QString::fromUtf8("😀😀😀😀😀😀😀😀😀x");
  for (const QString& id : {QString("T1"), QString("T2"), QString("T3"), QString("abcdefghijk"), emojiId})
    input.summaries << summary(id, wed, wed + 60, 0, std::nullopt);
  input.summaries << summary("N1", wed, wed + 60, 0, std::nullopt, "shop") << summary("F1", wed, wed + 60, 0, std::nullopt, "shop");
  input.summaries[5].name = " colour-agent ";  // the name its card started it under
  input.summaries[5].title = "An AI title";
  input.summaries[0].title = " Real title ";
  input.summaries[1].title = "   ";
  input.summaries[2].title = "";
  input.summaries[2].slug = " a-slug ";
  input.liveNames = {{"T2", " Live "}};
  // The names of the sessions' cards as their phase records carried them: the latest one counts,
  // after the summary's texts and the live name, for a card now asleep, closed or quit.
  input.lines = {namedPhase(wed, "T1", "working", "card one"), namedPhase(wed, "T2", "working", "card two"),
                 namedPhase(wed, "R1", "working", "tmp"), namedPhase(wed + 30, "R1", "handoff", " tmpwt "),
                 phase(wed + 40, "R1", "working"), ended(wed + 50, "R1")};
  QHash<QString, QString> titles;
  for (const ReportRow& row : input.build(kLater).rows) titles[row.sessionId] = row.title;
  EXPECT_EQ(titles["T1"], "Real title");
  EXPECT_EQ(titles["T2"], "Live");
  EXPECT_EQ(titles["T3"], "a-slug");
  EXPECT_EQ(titles["R1"], "tmpwt");
  EXPECT_EQ(titles["abcdefghijk"], "#abcdefgh");
  EXPECT_EQ(titles["N1"], "colour-agent");
  EXPECT_EQ(titles["F1"], "shop") << "the folder's name before the id";
  EXPECT_EQ(titles[emojiId], "#" + QString::fromUtf8("😀😀😀😀😀😀😀😀"));
}

TEST(ReportBuilder, FilterChoicesAreSortedByCodePoints) {
  ReportInput input = week();
  const double wed = utc(2025, 3, 12, 10);
  for (const QString& project : {QString("alpha"), QString("Zeta"), QString::fromUtf8("😀"), QString::fromUtf8("Ａ"),
                                 QString("alpha"), QString()})
    input.summaries << summary("S" + QString::number(input.summaries.size()), wed, wed + 60, 0, std::nullopt, project);
  EXPECT_EQ(input.build(kLater).projects,
            (QStringList{"Zeta", "alpha", QString::fromUtf8("Ａ"), QString::fromUtf8("😀")}));
}

TEST(ReportBuilder, SummariesAndDecisionsMeetTheRangeByTheirOwnRules) {
  ReportInput input = week();
  const double wed = utc(2025, 3, 12, 10);
  input.summaries = {summary("EDGE", kMonday - 600, kMonday, 1, 0.1), summary("BEFORE", kMonday - 600, kMonday - 1, 1, 0.1)};
  input.lines = {decision(kMonday - 60, "EDGE", true), decision(kMonday, "EDGE", false),
                 decision(wed, "EDGE", true), decision(wed + 30, "EDGE", false), decision(wed + 40, "EDGE", true),
                 decision(wed + 40, "EDGE", false), decision(kNextMonday - 10, "EDGE", true)};
  const ReportSnapshot s = input.build(kNextMonday + 100);
  ASSERT_EQ(s.rows.size(), 1);
  EXPECT_EQ(s.rows[0].sessionId, "EDGE");
  EXPECT_EQ(s.rows[0].decisions, 2);
  EXPECT_EQ(s.rows[0].decisionTime, 40);
  EXPECT_FALSE(s.rows[0].timeline);
}

TEST(ReportBuilder, ARangeInTheFutureIsSegmentedOnlyUpToNow) {
  ReportInput input = week();
  const double wed = utc(2025, 3, 12, 10);
  input.lines = {phase(wed, "A", "working")};
  const ReportSnapshot s = input.build(wed + 900);
  EXPECT_EQ(s.totals.agentHours, 900);
}

// Every field compared, through the defaulted equality of each type.
TEST(ReportBuilder, TheSameInputGivesEqualSnapshotsAlsoOnFourThreadsAtOnce) {
  ReportInput input = week();
  for (int day = 0; day < 5; ++day)
    for (int s = 0; s < 6; ++s) {
      const double t = utc(2025, 3, 10 + day, 8 + s) + s * 60;
      const QString id = QString("S%1").arg(s);
      input.lines << phase(t, id, "working") << phase(t + 1800, id, "handoff") << decision(t + 1800, id, true, "Bash")
                  << decision(t + 1900, id, false) << phase(t + 2500, id, "working") << ended(t + 3000, id);
      input.summaries << summary(id, t, t + 3000, s + 1, s % 2 ? std::optional<double>(s * 0.5) : std::nullopt,
                                 s % 3 ? "p" + QString::number(s % 3) : QString());
    }
  input.groups = {{"S1", {"g", "G", std::nullopt}}, {"S2", {"g", "G", std::nullopt}}};
  input.closedWindows = {{at(utc(2025, 3, 11, 9)), at(utc(2025, 3, 11, 13, 59)), 5}};
  const ReportSnapshot first = input.build(kLater);
  ASSERT_FALSE(first.rows.isEmpty());
  EXPECT_EQ(input.build(kLater), first);
  std::vector<std::future<ReportSnapshot>> runs;
  for (int i = 0; i < 4; ++i) runs.push_back(std::async(std::launch::async, [&input] { return input.build(kLater); }));
  for (std::future<ReportSnapshot>& run : runs) EXPECT_EQ(run.get(), first);
}

TEST(ReportBuilder, BadInputStillGivesSegmentsOfPositiveLengthInsideTheRange) {
  ReportInput input = week();
  const double wed = utc(2025, 3, 12, 10);
  input.lines = {phase(1e300, "S1", "working"), phase(-4e9, "S1", "handoff"), gap(wed + 10, wed - 10),
                 R"({"v":1,"k":"zz","at":5})", R"({"v":1,"k":"p","at":"x","sid":"S7"})", ended(wed, "S1"),
                 decision(-1e12, "S2", true), heartbeat(1e300)};
  for (int i = 0; i < 100'000; ++i) input.lines << phase(wed, i % 2 ? "S3" : "S4", i % 3 ? "working" : "unknown");
  SessionSummary backwards = summary("S5", wed + 600, wed, 2, 0.5);
  input.summaries = {backwards};
  const ReportSnapshot s = input.build(kLater);
  const auto inside = [](double from, double to) { return to > from && from >= kMonday && to <= kNextMonday; };
  for (const ActivitySegment& segment : s.segments) EXPECT_TRUE(inside(segment.start, segment.end));
  for (const ReportDay& day : s.days)
    for (const ActivitySegment& segment : day.segments) EXPECT_TRUE(inside(segment.start, segment.end));
  EXPECT_GT(s.totals.agentHours, 0);
  EXPECT_LE(s.totals.wallWorking, s.totals.agentHours);
}

TEST(ReportModel, IdentitiesPrintSecondsInTheirShortestFormWithAPoint) {
  EXPECT_EQ((DecisionBlock{"S1", std::nullopt, 1741790400, 1741790460}.id()), "S1|1741790400.0");
  EXPECT_EQ((ReportBlock{ReportBlock::Timeline{}}.id()), "timeline-0.0");
  ReportDay day;
  day.day = 1741737600;
  EXPECT_EQ((ReportBlock{ReportBlock::Timeline{{day}}}.id()), "timeline-1741737600.0");
  EXPECT_EQ((ReportBlock{ReportBlock::Sessions{}}.id()), "sessions--");
  EXPECT_EQ((ReportBlock{ReportBlock::Sessions{}}.id()), (ReportBlock{ReportBlock::Sessions{{}, true}}.id()));
  ReportRow row;
  row.sessionId = "S9";
  EXPECT_EQ((ReportBlock{ReportBlock::OutOfScope{}}.id()), "outofscope--");
  EXPECT_EQ((ReportBlock{ReportBlock::Sessions{{row}, false}}.id()), "sessions-S9");
  EXPECT_EQ((ReportBlock{ReportBlock::Cover{}}.id()), "cover");
  EXPECT_EQ(GroupRollup{}.id(), "__sem_grupo__");
  GroupRollup grouped;
  grouped.group = GroupTag{"g7", "G", std::nullopt};
  EXPECT_EQ(grouped.id(), "g7");
  EXPECT_NE((GroupTag{"g", "G", "00ff00"}), (GroupTag{"g", "G", std::nullopt}));
  day.segments = {{"S", ReportBand::working, 10, 5}, {"S", ReportBand::working, 20, 30}};
  EXPECT_EQ(day.total(ReportBand::working), 10);
}

}  // namespace
