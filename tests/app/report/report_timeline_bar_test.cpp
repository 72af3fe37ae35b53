#include <gtest/gtest.h>

#include "report/report_texts.h"
#include "report/report_timeline_bar.h"
#include "report_fixture.h"

namespace {

using Bands = QList<std::optional<ReportBand>>;
constexpr auto W = ReportBand::working;
constexpr auto A = ReportBand::awaitingHuman;
constexpr auto I = ReportBand::idle;
constexpr std::nullopt_t none = std::nullopt;

ActivitySegment segment(ReportBand band, double start, double end) { return ActivitySegment{QString("s"), band, start, end}; }

}  // namespace

TEST(ReportTimelineBar, BinsSegmentsIntoColumns) {
  const DateInterval box{0, 100};
  struct Case {
    const char* name;
    QList<ActivitySegment> segments;
    int width;
    Bands expected;
  };
  const QList<Case> cases{
      {"no columns under one", {segment(W, 0, 100)}, 0, {}},
      {"one column holds the strongest band", {segment(I, 0, 50), segment(A, 10, 20)}, 1, {A}},
      {"a short segment marks its start column", {segment(W, 41, 42)}, 10, {none, none, none, none, W, none, none, none, none, none}},
      {"an end on a boundary stops there", {segment(W, 0, 20)}, 10, {W, W, none, none, none, none, none, none, none, none}},
      {"outside the box leaves no trace, a straddler is clipped",
       {segment(W, -50, -10), segment(A, 90, 150)}, 5, {none, none, none, none, A}},
      {"working wins whatever the order", {segment(A, 0, 40), segment(W, 0, 20)}, 5, {W, A, none, none, none}},
      {"equal priorities keep the first", {segment(I, 0, 20), segment(I, 0, 20)}, 5, {I, none, none, none, none}},
  };
  for (const Case& c : cases) EXPECT_EQ(ReportTimelineBar::columns(c.segments, box, c.width), c.expected) << c.name;
  EXPECT_EQ(ReportTimelineBar::columns({segment(W, 0, 10)}, DateInterval{5, 5}, 3), (Bands{none, none, none}))
      << "a box without duration shows only the track";
}

TEST(ReportTimelineBar, PlacesWholeHoursInTheBox) {
  const ReportCalendar utc = reportlog::calendarIn("UTC");
  const double day = 1772323200;  // 2026-03-01 00:00 UTC
  const auto hour = [&](double h) { return day + h * 3600; };
  EXPECT_EQ(ReportTimelineBar::hourTicks(DateInterval{hour(9.5), hour(13)}, utc), (QList<double>{hour(10), hour(11), hour(12)}));
  EXPECT_EQ(ReportTimelineBar::hourTicks(DateInterval{hour(10), hour(12)}, utc), (QList<double>{hour(10), hour(11)}))
      << "a box starting on the hour ticks its start, never its end";
  EXPECT_EQ(ReportTimelineBar::hourTicks(DateInterval{hour(0), hour(100)}, utc).size(), 48);
  EXPECT_TRUE(ReportTimelineBar::hourTicks(DateInterval{hour(3), hour(3)}, utc).isEmpty());
  // Labels: the first tick and every even hour.
  const QList<double> late = ReportTimelineBar::hourTicks(DateInterval{hour(10.5), hour(13)}, utc);
  ASSERT_EQ(late.size(), 2);
  EXPECT_TRUE(ReportTimelineBar::labelled(0, late[0], utc));
  EXPECT_TRUE(ReportTimelineBar::labelled(1, late[1], utc));
  const QList<double> early = ReportTimelineBar::hourTicks(DateInterval{hour(9.5), hour(13)}, utc);
  EXPECT_TRUE(ReportTimelineBar::labelled(0, early[0], utc));
  EXPECT_FALSE(ReportTimelineBar::labelled(1, early[1], utc));
  EXPECT_TRUE(ReportTimelineBar::labelled(2, early[2], utc));
}

TEST(ReportTexts, FormatsTableValues) {
  EXPECT_EQ(ReportTexts::money(std::nullopt), QString::fromUtf8("\u2014"));
  EXPECT_EQ(ReportTexts::money(9.5), "$9.50");
  EXPECT_EQ(ReportTexts::money(10), "$10");
  EXPECT_EQ(ReportTexts::money(-2), "$-2.00");
  EXPECT_EQ(ReportTexts::duration(0.6), QString::fromUtf8("\u00B7"));
  EXPECT_EQ(ReportTexts::duration(std::nan("")), QString::fromUtf8("\u00B7"));
  EXPECT_NE(ReportTexts::duration(1), QString::fromUtf8("\u00B7"));
  EXPECT_EQ(ReportTexts::percent(0.5), "50%");
  EXPECT_EQ(ReportTexts::percent(0.004), "0%");
  EXPECT_EQ(ReportTexts::percent(0.005), "1%");
}
