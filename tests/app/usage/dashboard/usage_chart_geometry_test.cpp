// Where the projection chart puts its marks, and which row the pointer holds open.
#include <gtest/gtest.h>

#include <QTimeZone>
#include <cstdlib>
#include <ctime>

#include "usage/dashboard/usage_chart_geometry.h"
#include "usage/dashboard/usage_row_hover.h"

namespace {

const QRectF kPlot(30, 6, 400, 110);

// Local day starts from `first`, measured up to `measured` points, projected after them.
UsageProjection projection(const QDate& first, int days, int measured, std::optional<int> crossingDay) {
  UsageProjection p;
  for (int i = 0; i < days; ++i)
    p.points.append({first.addDays(i).startOfDay().toUTC(), 15.0 * (i + 1), i >= measured, 1.0, i == measured - 1});
  p.percentAtReset = p.points.isEmpty() ? 0 : p.points.last().percent;
  p.resetsAt = first.addDays(days).startOfDay().toUTC();
  if (crossingDay) p.crossing = first.addDays(*crossingDay).startOfDay().addSecs(3600).toUTC();
  return p;
}

class TimeZone {
 public:
  explicit TimeZone(const char* zone) : saved_(qgetenv("TZ")) {
    qputenv("TZ", zone);
    tzset();
  }
  ~TimeZone() {
    if (saved_.isEmpty())
      qunsetenv("TZ");
    else
      qputenv("TZ", saved_);
    tzset();
  }

 private:
  QByteArray saved_;
};

// Fires only when the test says so.
class FakeCollapse : public UsageRowHover::CollapseTimer {
 public:
  explicit FakeCollapse(std::function<void()>* pending) : pending_(pending) {}
  void start(std::chrono::milliseconds delay, std::function<void()> fire) override {
    EXPECT_EQ(delay.count(), 120);
    *pending_ = std::move(fire);
  }
  void cancel() override { *pending_ = {}; }

 private:
  std::function<void()>* pending_;
};

}  // namespace

TEST(UsageChartGeometry, BandFromTheCrossingToTheResetAndNoneWithoutACrossing) {
  const UsageProjection crossing = projection(QDate(2026, 3, 2), 7, 4, 5);
  const UsageChartGeometry g(crossing, kPlot);
  ASSERT_TRUE(g.band());
  EXPECT_DOUBLE_EQ(g.band()->first, g.x(*crossing.crossing));
  EXPECT_DOUBLE_EQ(g.band()->second, kPlot.right()) << "the reset ends the time scale here";
  EXPECT_FALSE(UsageChartGeometry(projection(QDate(2026, 3, 2), 7, 4, std::nullopt), kPlot).band());
}

TEST(UsageChartGeometry, ScalesLinesAndTheDashedLinesStart) {
  const UsageProjection p = projection(QDate(2026, 3, 2), 7, 4, std::nullopt);
  const UsageChartGeometry g(p, kPlot);
  EXPECT_EQ(g.start(), p.points.first().date);
  EXPECT_EQ(g.end(), p.resetsAt);
  EXPECT_DOUBLE_EQ(g.scaleTop(), 115);  // 105 at reset: the floor holds
  EXPECT_DOUBLE_EQ(g.y(0), kPlot.bottom());
  EXPECT_DOUBLE_EQ(g.y(115), kPlot.top());
  EXPECT_DOUBLE_EQ(g.x(p.points.first().date), kPlot.left());
  ASSERT_EQ(g.measuredLine().size(), 4);
  ASSERT_EQ(g.projectedLine().size(), 4);
  EXPECT_EQ(g.projectedLine().first(), g.measuredLine().last()) << "the dashed line starts at the last measured point";

  const UsageChartGeometry none(projection(QDate(2026, 3, 2), 5, 0, std::nullopt), kPlot);
  EXPECT_TRUE(none.measuredLine().isEmpty());
  EXPECT_EQ(none.projectedLine().size(), 5);
  EXPECT_DOUBLE_EQ(none.projectedLine().first().x(), kPlot.left()) << "begins at the first projected point";
}

TEST(UsageChartGeometry, SelectionPicksTheNearestDayAndTheEarlierOnATie) {
  const UsageProjection p = projection(QDate(2026, 3, 2), 7, 4, std::nullopt);
  const UsageChartGeometry g(p, kPlot);
  const QDateTime halfway = p.points[2].date.addMSecs(p.points[2].date.msecsTo(p.points[3].date) / 2);
  EXPECT_EQ(g.nearestPoint(halfway), 2);
  EXPECT_EQ(g.nearestPoint(halfway.addSecs(1)), 3);
  EXPECT_EQ(g.nearestPoint(g.dateAt(kPlot.left() - 50)), 0) << "a pointer left of the plot is clamped";
  EXPECT_EQ(g.nearestPoint(g.dateAt(g.x(p.points[5].date))), 5);
}

TEST(UsageChartGeometry, AtMostFourDateTicksOnLocalDayStarts) {
  for (const char* zone : {"UTC", "America/Sao_Paulo", "Europe/Berlin"}) {
    const TimeZone tz(zone);
    const struct {
      QDate first;
      int days;
    } spans[] = {{QDate(2026, 3, 2), 7}, {QDate(2026, 3, 2), 3}, {QDate(2018, 10, 30), 8}, {QDate(2026, 3, 26), 6}};
    for (const auto& span : spans) {
      const UsageChartGeometry g(projection(span.first, span.days, 2, std::nullopt), kPlot);
      const QList<QDateTime>& ticks = g.dateTicks();
      EXPECT_GE(ticks.size(), 2) << zone << " " << span.days;
      EXPECT_LE(ticks.size(), 4) << zone << " " << span.days;
      for (const QDateTime& tick : ticks) {
        EXPECT_EQ(tick.toLocalTime(), tick.toLocalTime().date().startOfDay()) << zone;
        EXPECT_GE(g.x(tick), kPlot.left());
        EXPECT_LE(g.x(tick), kPlot.right());
      }
      for (qsizetype i = 1; i < ticks.size(); ++i)
        EXPECT_EQ(ticks[i - 1].toLocalTime().date().daysTo(ticks[i].toLocalTime().date()),
                  (ticks.first().toLocalTime().date().daysTo(g.end().toLocalTime().date()) + 4) / 4)
            << zone;
    }
  }
}

TEST(UsageChartGeometry, PercentsThatAreNotFiniteNeverReachACoordinate) {
  UsageProjection p = projection(QDate(2026, 3, 2), 6, 3, std::nullopt);
  p.points[1].percent = std::numeric_limits<double>::quiet_NaN();
  p.points[4].percent = 1e300;
  p.percentAtReset = std::numeric_limits<double>::infinity();
  const UsageChartGeometry g(p, kPlot);
  EXPECT_DOUBLE_EQ(g.scaleTop(), 115);
  EXPECT_EQ(g.measuredLine().size(), 2);
  for (const QPointF& point : g.measuredLine() + g.projectedLine()) EXPECT_TRUE(kPlot.contains(point));
  EXPECT_TRUE(kPlot.contains(g.position(1)));
}

TEST(UsageRowHover, HandsTheExpansionOverAndCollapsesAfterTheDelay) {
  std::function<void()> pending;
  UsageRowHover hover(std::make_unique<FakeCollapse>(&pending));
  QList<std::optional<QString>> seen;
  QObject::connect(&hover, &UsageRowHover::expandedChanged, [&] { seen.append(hover.expanded()); });

  hover.hovering(true, "alpha");
  EXPECT_EQ(hover.expanded(), "alpha");
  // Leave A for B: B is expanded as soon as the pointer enters it, and A's collapse is gone.
  hover.hovering(false, "alpha");
  EXPECT_EQ(hover.expanded(), "alpha");
  hover.hovering(true, "beta");
  EXPECT_EQ(hover.expanded(), "beta");
  EXPECT_FALSE(pending) << "the enter cancelled the pending collapse";
  EXPECT_EQ(seen, (QList<std::optional<QString>>{"alpha", "beta"})) << "never a moment with none expanded";

  // Leave the block, come back within the delay: it stays open.
  hover.hovering(false, "beta");
  hover.hovering(true, "beta");
  EXPECT_FALSE(pending);
  hover.hovering(false, "beta");
  ASSERT_TRUE(pending);
  std::exchange(pending, {})();
  EXPECT_FALSE(hover.expanded());

  // A late collapse of a row that is no longer the expanded one changes nothing.
  hover.hovering(true, "gamma");
  hover.hovering(false, "delta");
  ASSERT_TRUE(pending);
  std::exchange(pending, {})();
  EXPECT_EQ(hover.expanded(), "gamma");
}
