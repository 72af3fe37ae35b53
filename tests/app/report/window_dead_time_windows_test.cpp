#include <gtest/gtest.h>

#include <QDateTime>

#include "report/window_dead_time_windows.h"

namespace {

constexpr double H9 = 1741770000;  // 2025-03-12 09:00 UTC

UsageWindow endingAt(double end) {
  return {QDateTime::fromSecsSinceEpoch(static_cast<qint64>(end) - 3600, Qt::UTC),
          QDateTime::fromSecsSinceEpoch(static_cast<qint64>(end), Qt::UTC), 100};
}
ActivitySegment work(const char* sid, double from, double to, ReportBand band = ReportBand::working) {
  return {sid ? std::optional<QString>(sid) : std::nullopt, band, from, to};
}

TEST(WindowDeadTimeWindows, WorkResumesWithTheFirstWorkingSegmentByStartThatEndsAfterTheReset) {
  const double reset = H9 + 5400;  // 10:30
  struct Case {
    const char* name;
    QList<ActivitySegment> segments;
    std::optional<double> resumedAt;
    bool anchored;
  };
  const QList<Case> cases{
      {"running across the reset", {work("A", H9 + 3600, H9 + 6000)}, reset, false},
      {"the earlier segment ended before",
       {work("B", H9 + 8100, H9 + 9000), work("A", H9, H9 + 1200)}, H9 + 8100, false},
      {"a long segment that starts first wins over a later short one",
       {work("C", H9 + 7000, H9 + 7100), work("A", H9, H9 + 9000)}, reset, false},
      {"only other bands", {work("A", reset, reset + 600, ReportBand::idle),
                            work("A", reset, reset + 600, ReportBand::awaitingHuman)}, std::nullopt, false},
      {"no session id", {work(nullptr, reset + 60, reset + 120)}, reset + 60, false},
      {"a system session", {work("SYS", reset + 60, reset + 120)}, reset + 60, true},
      {"a segment ending exactly at the reset", {work("A", H9, reset)}, reset, false},
  };
  for (const Case& c : cases) {
    const QList<WindowDeadTime> values = WindowDeadTimeAnalysis::windows({endingAt(reset)}, c.segments, {"SYS"});
    ASSERT_EQ(values.size(), 1) << c.name;
    EXPECT_EQ(values[0], (WindowDeadTime{reset, c.resumedAt, c.anchored})) << c.name;
  }
  EXPECT_TRUE(WindowDeadTimeAnalysis::windows({}, {work("A", H9, H9 + 60)}, {}).isEmpty());
}

TEST(WindowDeadTimeWindows, KeepTheWindowsOrder) {
  const QList<WindowDeadTime> values = WindowDeadTimeAnalysis::windows(
      {endingAt(H9 + 7200), endingAt(H9)}, {work("A", H9 + 600, H9 + 900), work("A", H9 + 9000, H9 + 9600)}, {});
  EXPECT_EQ(values, (QList<WindowDeadTime>{{H9 + 7200, H9 + 9000, false}, {H9, H9 + 600, false}}));
}

}  // namespace
