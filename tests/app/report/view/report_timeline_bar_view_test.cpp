// One day's bar painted on an image: the track, the bands, the two strips and their hatching,
// the ruler's ticks and labels, and the accessibility text.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "kit/theme.h"
#include "report/view/report_timeline_bar_view.h"

namespace {

constexpr double kNine = 1772355600;  // 2026-03-01 09:00 UTC
constexpr qreal kHeight = 26;
const ReportCalendar kUtc{QTimeZone::utc(), Qt::Monday};

ReportDay dayFrom(double start, double end) {
  ReportDay day;
  day.day = start - 9 * 3600;
  day.box = DateInterval{start, end};
  return day;
}

QImage paint(const ReportDay& day, int width = 400) {
  QImage image(width, int(kHeight + 10), QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::white);
  QPainter painter(&image);
  ReportTimelineBarView::paintCanvas(painter, day, width, kHeight);
  return image;
}

// The colour `color` takes painted once over white.
QRgb over(const QColor& color) {
  QImage one(1, 1, QImage::Format_ARGB32_Premultiplied);
  one.fill(Qt::white);
  QPainter painter(&one);
  painter.fillRect(0, 0, 1, 1, color);
  return one.pixel(0, 0);
}

int countOf(const QImage& image, int y, QRgb rgb) {
  int n = 0;
  for (int x = 0; x < image.width(); ++x) n += image.pixel(x, y) == rgb;
  return n;
}

TEST(ReportTimelineBarView, AZeroLengthBoxDrawsOnlyTheTrack) {
  ReportDay day = dayFrom(kNine, kNine);
  day.segments = {ActivitySegment{"s", ReportBand::working, kNine - 10, kNine + 10}};
  day.cockpit = {DateInterval{kNine - 10, kNine + 10}};
  day.deadTimeWindows = {WindowDeadTime{kNine - 10, std::nullopt, false}};
  const QImage image = paint(day);
  const QRgb track = over(Theme::Colors::rowFill());
  EXPECT_EQ(countOf(image, 10, track), image.width());
  EXPECT_EQ(countOf(image, int(kHeight + 3), qRgb(255, 255, 255)), image.width()) << "no cockpit strip";
  EXPECT_EQ(countOf(image, int(kHeight + 8), qRgb(255, 255, 255)), image.width()) << "no dead-time strip";
  EXPECT_TRUE(ReportTimelineBarView(day, kHeight, kUtc).ticks().isEmpty());
}

TEST(ReportTimelineBarView, BandsStripsAndTheirHatching) {
  ReportDay day = dayFrom(kNine, kNine + 4 * 3600);  // 09:00 to 13:00 over 400 px: 36 s a pixel
  day.segments = {ActivitySegment{"s", ReportBand::working, kNine, kNine + 3600},
                  ActivitySegment{"s", ReportBand::unobserved, kNine + 2 * 3600, kNine + 3 * 3600}};
  day.cockpit = {DateInterval{kNine + 3600, kNine + 3601}};  // under a pixel: drawn 1 px wide
  day.deadTimeWindows = {WindowDeadTime{kNine, kNine + 1800, false},                       // filled
                         WindowDeadTime{kNine + 3600, kNine + 3600 + 7 * 3600, false}};    // resumed after 6 h: hatched
  const QImage image = paint(day);
  const QRgb working = over(Theme::Colors::allow());
  EXPECT_EQ(countOf(image, 10, working), 100) << "one hour of four";
  // Unobserved: the track's fill twice over, with hatch lines in it.
  QImage twice(1, 1, QImage::Format_ARGB32_Premultiplied);
  twice.fill(Qt::white);
  {
    QPainter painter(&twice);
    painter.fillRect(0, 0, 1, 1, Theme::Colors::rowFill());
    painter.fillRect(0, 0, 1, 1, Theme::Colors::rowFill());
  }
  int hatchPixels = 0;
  for (int x = 200; x < 300; ++x) hatchPixels += image.pixel(x, 10) != twice.pixel(0, 0);
  EXPECT_GT(hatchPixels, 5);
  EXPECT_LT(hatchPixels, 95);
  const QRgb cockpit = over(Theme::withOpacity(Theme::Colors::always(), 0.55));
  EXPECT_EQ(countOf(image, int(kHeight + 3), cockpit), 1) << "the floor of 1 px";
  const QRgb filled = over(Theme::withOpacity(Theme::Colors::cancel(), 0.6));
  EXPECT_EQ(countOf(image, int(kHeight + 8), filled), 50) << "the window resumed after half an hour";
  int hatched = 0;
  for (int x = 100; x < 400; ++x) hatched += image.pixel(x, int(kHeight + 8)) != qRgb(255, 255, 255);
  EXPECT_GT(hatched, 20) << "the window resumed after 6 h is hatched to the box's end";
  EXPECT_LT(hatched, 250) << "hatched, not filled";
}

TEST(ReportTimelineBarView, RulerTicksAndLabels) {
  struct Case {
    double start;
    QList<int> labelledHours;
    int ticks;
  };
  for (const Case& c : {Case{kNine + 1800, {10, 12}, 3}, Case{kNine + 5400, {11, 12}, 2}}) {
    const ReportTimelineBarView bar(dayFrom(c.start, kNine + 4 * 3600), kHeight, kUtc);
    ASSERT_EQ(bar.ticks().size(), c.ticks);
    QList<int> labelled;
    for (const ReportTimelineBarView::Tick& tick : bar.ticks())
      if (!tick.label.isEmpty()) labelled.append(QDateTime::fromSecsSinceEpoch(qint64(tick.at), QTimeZone::utc()).time().hour());
    EXPECT_EQ(labelled, c.labelledHours);
  }
}

// Today in a range that ends at 11:00: its box stops at 11:00, but the bar keeps the scale of the
// whole 09:00 to 13:00 box, so two hours of work fill half of it and the ruler runs to 12:00 as on
// the full days above it.
TEST(ReportTimelineBarView, ADayCutByTheRangeKeepsTheHourScaleOfItsWholeBox) {
  ReportDay today = dayFrom(kNine, kNine + 2 * 3600);
  today.wholeBox = DateInterval{kNine, kNine + 4 * 3600};
  today.segments = {ActivitySegment{"s", ReportBand::working, kNine, kNine + 2 * 3600}};
  EXPECT_EQ(countOf(paint(today), 10, over(Theme::Colors::allow())), 200);
  const ReportTimelineBarView bar(today, kHeight, kUtc);
  ASSERT_EQ(bar.ticks().size(), 4);
  EXPECT_EQ(bar.ticks().last().at, kNine + 3 * 3600);
}

TEST(ReportTimelineBarView, AccessibilityTextHasNoTrailingSpace) {
  ReportDay day = dayFrom(kNine, kNine + 3600);
  day.segments = {ActivitySegment{"s", ReportBand::working, kNine, kNine + 600}};
  const QString plain = ReportTimelineBarView::accessibilityText(day);
  EXPECT_FALSE(plain.endsWith(' '));
  EXPECT_EQ(ReportTimelineBarView(day, kHeight, kUtc).accessibleName(), plain);
  day.deadTimeWindows = {WindowDeadTime{kNine, std::nullopt, false}, WindowDeadTime{kNine + 60, std::nullopt, true}};
  const QString withWindows = ReportTimelineBarView::accessibilityText(day);
  EXPECT_TRUE(withWindows.startsWith(plain + ' ')) << withWindows.toStdString();
  EXPECT_TRUE(withWindows.contains('2'));
}

}  // namespace
