#include <gtest/gtest.h>

#include <QStringList>

#include "report/activity_segmenter.h"
#include "report_log_lines.h"

using namespace reportlog;

namespace {

constexpr double T0 = 1741766400;  // 2025-03-12 08:00 UTC

QString rel(double t) { return QString::number(t - T0, 'g', 12); }

// The segmented activity as text, times relative to T0:
// "S1[working 0-60 idle 60-90] gaps[..] open[..] focus[..] dec[S1 tool 0-5] seen[S1 pid 0-9 name] since 0".
QString describe(const SegmentedActivity& a) {
  QStringList parts;
  for (const SessionTimeline& t : a.timelines) {
    QStringList segs;
    for (const ActivitySegment& s : t.segments)
      segs << ReportBands::kRaw.rawString(s.band) + " " + rel(s.start) + "-" + rel(s.end);
    parts << t.sessionId + "[" + segs.join(' ') + "]";
  }
  const auto intervals = [](const QString& name, const QList<DateInterval>& list) {
    QStringList items;
    for (const DateInterval& i : list) items << rel(i.start) + "-" + rel(i.end);
    return list.isEmpty() ? QString() : name + "[" + items.join(' ') + "]";
  };
  parts << intervals("gaps", a.gaps) << intervals("open", a.cockpitOpen) << intervals("focus", a.cockpitFocus);
  for (const DecisionBlock& d : a.decisionBlocks)
    parts << "dec[" + d.sessionId + " " + d.tool.value_or("-") + " " + rel(d.start) + "-" + rel(d.end) + "]";
  for (const UnscopedSession& u : a.unscoped)
    parts << "seen[" + u.sessionId + " " + QString::number(u.pid) + " " + rel(u.firstSeen) + "-" + rel(u.lastSeen) +
                 " " + u.name.value_or("-") + "]";
  if (a.observedSince) parts << "since " + rel(*a.observedSince);
  parts.removeAll(QString());
  return parts.join(' ');
}

QString seen(double at, const QString& sid, std::optional<int> pid, const QString& name = {}) {
  QString line = QStringLiteral(R"({"v":1,"k":"seen","at":%1,"sid":"%2")").arg(num(at), sid);
  if (pid) line += QStringLiteral(R"(,"pid":%1,"cwd":"/w/%2")").arg(*pid).arg(sid);
  if (!name.isEmpty()) line += QStringLiteral(R"(,"name":"%1")").arg(name);
  return line + "}";
}

struct SegmentCase {
  const char* name;
  QStringList lines;
  double until;
  QString expected;
  double abandonAfter = 600;
};

class SegmentCases : public testing::TestWithParam<SegmentCase> {};

TEST_P(SegmentCases, GiveTheBandsAndIntervals) {
  const SegmentCase& c = GetParam();
  const SegmentedActivity result =
      ActivitySegmenter::segment(read(c.lines), ActivityRules{c.abandonAfter}, c.until);
  EXPECT_EQ(describe(result), c.expected) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Records, SegmentCases,
    testing::Values(
        SegmentCase{"working then end", {phase(T0, "S1", "working"), ended(T0 + 60, "S1")}, T0 + 100,
                    "S1[working 0-60] since 0"},
        SegmentCase{"a gap at the instant of a phase is processed first, so the phase survives",
                    {phase(T0, "S1", "working"), phase(T0 + 60, "S1", "handoff"), gap(T0 + 60, T0 + 120)}, T0 + 180,
                    "S1[working 0-60 unobserved 60-120 awaitingHuman 60-180] gaps[60-120] since 0"},
        SegmentCase{"gap, then end, then the rest at one instant",
                    {phase(T0 + 60, "S2", "working"), ended(T0 + 60, "S1"), gap(T0 + 60, T0 + 90),
                     phase(T0, "S1", "working")},
                    T0 + 120, "S1[working 0-60 unobserved 60-90] S2[working 60-120] gaps[60-90] since 0"},
        SegmentCase{"end and p at one instant: the end closes the old phase and the new one stays open",
                    {phase(T0, "S1", "working"), phase(T0 + 60, "S1", "handoff"), ended(T0 + 60, "S1")}, T0 + 90,
                    "S1[working 0-60 awaitingHuman 60-90] since 0"},
        SegmentCase{"a repeated phase does not split the stretch",
                    {phase(T0, "S1", "working"), phase(T0 + 30, "S1", "working"), ended(T0 + 60, "S1")}, T0 + 60,
                    "S1[working 0-60] since 0"},
        SegmentCase{"handoff past abandonAfter turns idle",
                    {phase(T0, "S1", "handoff"), ended(T0 + 1500, "S1")}, T0 + 2000,
                    "S1[awaitingHuman 0-600 idle 600-1500] since 0"},
        SegmentCase{"handoff closed at abandonAfter exactly", {phase(T0, "S1", "handoff"), ended(T0 + 600, "S1")},
                    T0 + 2000, "S1[awaitingHuman 0-600] since 0"},
        SegmentCase{"abandonAfter 0: wholly idle", {phase(T0, "S1", "handoff"), ended(T0 + 240, "S1")}, T0 + 2000,
                    "S1[idle 0-240] since 0", 0},
        SegmentCase{"unknown and missing phases are unobserved",
                    {phase(T0, "S1", "zzz"), QStringLiteral(R"({"v":1,"k":"p","at":%1,"sid":"S2"})").arg(num(T0))},
                    T0 + 10, "S1[unobserved 0-10] S2[unobserved 0-10] since 0"},
        SegmentCase{"a phase opened after until gives an empty timeline at the head",
                    {phase(T0, "S1", "working"), phase(T0 + 500, "S2", "working")}, T0 + 100,
                    "S2[] S1[working 0-100] since 0"},
        SegmentCase{"records after until are processed like the others",
                    {phase(T0 + 200, "S1", "working"), ended(T0 + 300, "S1"), decision(T0 + 50, "S1", true),
                     decision(T0 + 250, "S1", false)},
                    T0 + 100, "S1[working 200-300] dec[S1 - 50-250] since 50"},
        SegmentCase{"a gap whose to is not after from changes nothing",
                    {phase(T0, "S1", "working"), cockpit(T0, "open"), decision(T0, "S1", true, "Bash"),
                     gap(T0 + 50, T0 + 50), gap(T0 + 60, T0 + 40)},
                    T0 + 100, "S1[working 0-100] open[0-100] dec[S1 Bash 0-100] since 0"},
        SegmentCase{"after a gap nothing resumes until its next record",
                    {phase(T0, "S1", "working"), cockpit(T0, "focus"), decision(T0 + 10, "S1", true),
                     gap(T0 + 50, T0 + 80), heartbeat(T0 + 90)},
                    T0 + 200, "S1[working 0-50 unobserved 50-80] gaps[50-80] open[0-50] focus[0-50] dec[S1 - 10-50] since 0"},
        SegmentCase{"cockpit open, focus, closed; a repeated open and a lone closed change nothing",
                    {cockpit(T0 - 10, "closed"), cockpit(T0, "open"), cockpit(T0 + 300, "open"),
                     cockpit(T0 + 600, "focus"), cockpit(T0 + 1800, "closed")},
                    T0 + 4000, "open[0-600 600-1800] focus[600-1800] since -10"},
        SegmentCase{"decisions: the first tool stays; a lone close and an instant pair add nothing",
                    {decision(T0, "S1", true, "A"), decision(T0 + 60, "S1", true, "B"), decision(T0 + 300, "S1", false),
                     decision(T0 + 400, "S2", false), decision(T0 + 500, "S3", true), decision(T0 + 500, "S3", false)},
                    T0 + 1000, "dec[S1 A 0-300] since 0"},
        SegmentCase{"a first sighting without pid makes no entry; the later one with pid does",
                    {seen(T0, "O1", std::nullopt), seen(T0 + 60, "O1", 42, "first"), seen(T0 + 30, "O2", 9),
                     seen(T0 + 120, "O1", 43, "later"), seen(T0 + 90, "O1", std::nullopt)},
                    T0 + 200, "seen[O2 9 30-30 -] seen[O1 42 60-120 later] since 0"},
        SegmentCase{"unknown kinds leave observedSince; heartbeats and gaps by their from move it",
                    {QStringLiteral(R"({"v":1,"k":"zz","at":%1})").arg(num(T0 - 100)), heartbeat(T0 + 5),
                     gap(T0 - 50, T0 - 40)},
                    T0 + 10, "gaps[-50--40] since -50"},
        SegmentCase{"an empty log", {}, T0, ""}),
    [](const testing::TestParamInfo<SegmentCase>& info) { return "case" + std::to_string(info.index); });

TEST(ActivitySegmenterOpenPhases, AreThePhasesNoLaterEndOrGapCloses) {
  struct Case {
    const char* name;
    QStringList lines;
    QHash<QString, double> open;  // session -> start, relative to T0
  };
  const Case cases[] = {
      {"an end closes a phase and a later one stays open",
       {phase(T0, "S1", "working"), ended(T0 + 10, "S1"), phase(T0 + 20, "S1", "handoff")}, {{"S1", 20}}},
      {"a repeated phase keeps its start", {phase(T0, "S1", "handoff"), phase(T0 + 5, "S1", "handoff")}, {{"S1", 0}}},
      {"a gap closes every phase open before it",
       {phase(T0, "S1", "working"), phase(T0, "S2", "working"), gap(T0 + 10, T0 + 20), phase(T0 + 30, "S2", "handoff")},
       {{"S2", 30}}},
      {"records in any order: the end comes later", {ended(T0 + 10, "S1"), phase(T0, "S1", "working")}, {}},
      {"at one instant an end comes before a phase", {phase(T0, "S1", "working"), ended(T0, "S1")}, {{"S1", 0}}},
      {"heartbeats, sightings and decisions open nothing",
       {heartbeat(T0), seen(T0, "O", 5), decision(T0, "S1", true, "Bash")}, {}},
  };
  for (const Case& c : cases) {
    QHash<QString, double> open;
    for (auto [id, start] : ActivitySegmenter::openPhases(read(c.lines)).asKeyValueRange()) open.insert(id, start - T0);
    EXPECT_EQ(open, c.open) << c.name;
  }
}

TEST(ActivitySegmenterNames, EachSessionKeepsTheLatestNameItsPhasesCarried) {
  const QStringList lines{namedPhase(T0 + 20, "S1", "working", "beta"), namedPhase(T0, "S1", "handoff", "alpha"),
                          phase(T0 + 30, "S1", "handoff"), namedPhase(T0 + 5, "S2", "working", "alpha-wt"),
                          seen(T0, "O", 5, "outside")};
  EXPECT_EQ(ActivitySegmenter::segment(read(lines), ActivityRules{}, T0 + 60).names,
            (QHash<QString, QString>{{"S1", "beta"}, {"S2", "alpha-wt"}}));
}

TEST(ActivitySegmenterMerge, JoinsTouchingAndOverlappingSegmentsOfOneBandOnly) {
  const auto seg = [](ReportBand band, double a, double b) { return ActivitySegment{"S", band, T0 + a, T0 + b}; };
  using B = ReportBand;
  EXPECT_EQ(ActivitySegmenter::merge({seg(B::working, 600, 1200), seg(B::working, 0, 600)}),
            QList<ActivitySegment>{seg(B::working, 0, 1200)});
  EXPECT_EQ(ActivitySegmenter::merge({seg(B::working, 0, 1800), seg(B::working, 300, 600)}),
            QList<ActivitySegment>{seg(B::working, 0, 1800)});
  EXPECT_EQ(ActivitySegmenter::merge({seg(B::working, 0, 600), seg(B::idle, 300, 900), seg(B::idle, 50, 50)}),
            (QList<ActivitySegment>{seg(B::working, 0, 600), seg(B::idle, 300, 900)}));
}

TEST(ActivitySegmenterClip, DropsWhatLiesOutsideOrOnlyTouchesTheRange) {
  const QList<ActivitySegment> segments{{"S", ReportBand::working, T0, T0 + 100},
                                        {"S", ReportBand::idle, T0 + 100, T0 + 200},
                                        {"S", ReportBand::working, T0 + 300, T0 + 400},
                                        {"S", ReportBand::idle, T0 + 150, T0 + 350}};
  EXPECT_EQ(ActivitySegmenter::clip(segments, {T0 + 100, T0 + 300}),
            (QList<ActivitySegment>{{"S", ReportBand::idle, T0 + 100, T0 + 200}, {"S", ReportBand::idle, T0 + 150, T0 + 300}}));
}

TEST(ActivitySegmenterBadInput, NeverYieldsAnEmptyOrNegativeInterval) {
  QStringList lines{phase(1e300, "S1", "working"), phase(-5e9, "S1", "handoff"), gap(T0 + 10, T0 - 10),
                    R"({"v":1,"k":"p","sid":"S9"})", R"({"v":1,"k":"dec","at":5,"open":true})",
                    cockpit(T0, "focus"), ended(T0, "S1")};
  for (int i = 0; i < 100'000; ++i) lines << phase(T0, i % 2 ? "S2" : "S3", i % 3 ? "working" : "handoff");
  const SegmentedActivity a = ActivitySegmenter::segment(read(lines), ActivityRules{}, T0 + 10);
  for (const SessionTimeline& t : a.timelines)
    for (const ActivitySegment& s : t.segments) EXPECT_GT(s.end, s.start) << t.sessionId.toStdString();
  for (const auto* list : {&a.gaps, &a.cockpitOpen, &a.cockpitFocus})
    for (const DateInterval& i : *list) EXPECT_GT(i.end, i.start);
  for (const DecisionBlock& d : a.decisionBlocks) EXPECT_GT(d.end, d.start);
  EXPECT_EQ(a.observedSince, -5e9);
}

}  // namespace
