// The keep-warm instrument's values: which marks are spent, how much of the cache window is gone,
// and the outline that runs clockwise from the top centre of a rounded frame.
#include <gtest/gtest.h>

#include <QPainterPath>
#include <QRectF>
#include <cmath>

#include "tendrel/bottles/perimeter_progress.h"
#include "tendrel/bottles/tendrel_bottles.h"

namespace {

using Marks = std::array<bool, TendrelBottles::kMarks>;

TEST(TendrelBottlesSpent, MarksFollowUsedPingsOrAllWhenExpired) {
  const struct {
    int used;
    bool expired;
    Marks spent;
  } cases[] = {
      {0, false, {false, false, false}}, {1, false, {true, false, false}}, {2, false, {true, true, false}},
      {3, false, {true, true, true}},    {5, false, {true, true, true}},   {0, true, {true, true, true}},
      {1, true, {true, true, true}},     {-1, false, {false, false, false}},
  };
  for (const auto& c : cases) EXPECT_EQ(TendrelBottles::spent(c.used, c.expired), c.spent) << c.used << " " << c.expired;
}

TEST(TendrelBottlesFraction, FirstRuleThatHoldsDecides) {
  const QDateTime armed(QDate(2026, 3, 1), QTime(10, 0), Qt::UTC);
  const QString command = QStringLiteral("/compact");
  const struct {
    std::optional<QDateTime> armedAt;
    double ttl;
    std::optional<QString> invalidatedBy;
    QDateTime now;
    double fraction;
  } cases[] = {
      {armed, 300, command, armed, 1},                     // invalidated, however young
      {std::nullopt, 300, command, armed, 1},              // invalidated without a window
      {std::nullopt, 300, std::nullopt, armed, 0},         // nothing armed
      {armed, 0, std::nullopt, armed.addSecs(10), 1},      // no time to live
      {armed, -5, std::nullopt, armed.addSecs(10), 1},
      {armed, 300, std::nullopt, armed.addSecs(-30), 0},   // before the window
      {armed, 300, std::nullopt, armed, 0},
      {armed, 300, std::nullopt, armed.addSecs(150), 0.5},
      {armed, 300, std::nullopt, armed.addMSecs(1500), 0.005},
      {armed, 300, std::nullopt, armed.addSecs(900), 1},   // capped
  };
  for (const auto& c : cases)
    EXPECT_DOUBLE_EQ(TendrelBottles::fraction(c.armedAt, c.ttl, c.invalidatedBy, c.now), c.fraction)
        << c.ttl << " " << c.now.toString(Qt::ISODate).toStdString();
}

TEST(PerimeterProgress, StartsAtTopCentreAndRunsClockwise) {
  const QRectF frame(0, 0, 60, 20);
  const QPainterPath whole = PerimeterProgress::perimeter(frame, 5);
  EXPECT_EQ(whole.pointAtPercent(0), QPointF(30, 0));
  // A quarter of the way round is on the right edge (clockwise on screen, y downward), never the left.
  const QPointF quarter = PerimeterProgress::path(frame, 5, 0.25).currentPosition();
  EXPECT_GT(quarter.x(), 55) << quarter.x() << "," << quarter.y();
  // The whole outline closes at the top centre, and its length is the rounded rectangle's.
  EXPECT_NEAR(whole.currentPosition().x(), 30, 1e-6);
  EXPECT_NEAR(whole.currentPosition().y(), 0, 1e-6);
  EXPECT_NEAR(whole.length(), 2 * (50 + 10) + 2 * M_PI * 5, 0.1);  // the arcs are Bézier curves
}

TEST(PerimeterProgress, HalfTheTimeEndsAtTheBottomCentre) {
  const QRectF frame(1, 1, 68, 21);
  const QPointF end = PerimeterProgress::path(frame, 5, 0.5).currentPosition();
  EXPECT_NEAR(end.x(), frame.center().x(), 0.01);
  EXPECT_NEAR(end.y(), frame.bottom(), 0.01);
}

TEST(PerimeterProgress, ClampsFractionAndRadius) {
  const QRectF frame(0, 0, 40, 20);
  EXPECT_TRUE(PerimeterProgress::path(frame, 6, 0).isEmpty());
  EXPECT_TRUE(PerimeterProgress::path(frame, 6, -0.5).isEmpty());
  EXPECT_TRUE(PerimeterProgress::path(frame, 6, std::nan("")).isEmpty());
  EXPECT_NEAR(PerimeterProgress::path(frame, 6, 3).length(), PerimeterProgress::perimeter(frame, 6).length(), 1e-6);
  // A frame narrower than twice the radius uses half its shorter side, never a negative radius.
  const struct {
    QRectF frame;
    double radius;
    double used;
  } radii[] = {{{0, 0, 8, 30}, 6, 4}, {{0, 0, 40, 6}, 6, 3}, {{0, 0, 40, 20}, 6, 6}, {{0, 0, 40, 20}, -2, 0}};
  for (const auto& r : radii) EXPECT_DOUBLE_EQ(PerimeterProgress::effectiveRadius(r.frame, r.radius), r.used);
  // The narrow frame's outline is a stadium: its length is the straight sides and one full circle.
  EXPECT_NEAR(PerimeterProgress::perimeter({0, 0, 8, 30}, 6).length(), 2 * 22 + 2 * M_PI * 4, 0.05);
}

}  // namespace
