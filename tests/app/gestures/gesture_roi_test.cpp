// The target rectangle: its default, limits, drags, stored form, and whole-rectangle reads across
// threads.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QSettings>
#include <atomic>
#include <thread>

#include "gestures/gesture_roi.h"
#include "gestures/locked_rect.h"

namespace {

using GestureROI::Handle;

void expectRect(const QRectF& actual, const QRectF& expected, const std::string& name) {
  EXPECT_NEAR(actual.x(), expected.x(), 1e-12) << name;
  EXPECT_NEAR(actual.y(), expected.y(), 1e-12) << name;
  EXPECT_NEAR(actual.width(), expected.width(), 1e-12) << name;
  EXPECT_NEAR(actual.height(), expected.height(), 1e-12) << name;
}

class GestureROITest : public ::testing::Test {
 protected:
  void SetUp() override {
    QCoreApplication::setOrganizationName(QStringLiteral("Ambrel"));
    QCoreApplication::setApplicationName(QStringLiteral("ambrel"));
    QSettings().remove(GestureROI::kSettingsKey);
    GestureROI::reload();
  }
};

TEST_F(GestureROITest, DefaultIsUsedUnclampedUntilTheFirstEdit) {
  EXPECT_EQ(GestureROI::targetRect(), QRectF(0.31, 0.1, 0.38, 0.42));
  EXPECT_EQ(GestureROI::targetRect(), QRectF(0.31, 0.1, 0.38, 0.42));
  EXPECT_FALSE(QSettings().contains(GestureROI::kSettingsKey));
  // A body drag keeps the width while dragging; the setter at the drag's end clamps it.
  const QRectF dragged = GestureROI::apply(Handle::body, {0.05, 0}, GestureROI::targetRect());
  expectRect(dragged, {0.36, 0.1, 0.38, 0.42}, "body drag");
  GestureROI::setTargetRect(dragged);
  expectRect(GestureROI::targetRect(), {0.36, 0.1, 0.4, 0.42}, "stored");
}

TEST_F(GestureROITest, DragsKeepTheSidesWithinTheLimits) {
  const QRectF def = GestureROI::defaultRect;
  struct Case {
    const char* name;
    Handle handle;
    QSizeF translation;
    QRectF anchor;
    QRectF expected;
  };
  const std::vector<Case> cases{
      {"right edge by nothing already widens to the minimum", Handle::bottomRight, {0, 0}, def, {0.31, 0.1, 0.4, 0.42}},
      {"bottom right far out stops at the unit square and the maximum", Handle::bottomRight, {1, 1}, def, {0.31, 0.1, 0.69, 0.7}},
      {"top left far out moves both edges to 0", Handle::topLeft, {-1, -1}, {0.3, 0.3, 0.4, 0.4}, {0, 0, 0.7, 0.7}},
      {"top right inwards stops at the minimum", Handle::topRight, {-0.5, 0.5}, {0.2, 0.2, 0.5, 0.5}, {0.2, 0.3, 0.4, 0.4}},
      {"bottom left outwards stops at the maximum", Handle::bottomLeft, {-0.5, 0.5}, {0.2, 0.1, 0.5, 0.5}, {0.0, 0.1, 0.7, 0.7}},
      {"body far right stops with its right edge at 1", Handle::body, {2, 0}, def, {0.62, 0.1, 0.38, 0.42}},
      {"body to the upper left stops at the origin", Handle::body, {-2, -2}, def, {0, 0, 0.38, 0.42}},
  };
  for (const Case& c : cases) expectRect(GestureROI::apply(c.handle, c.translation, c.anchor), c.expected, c.name);
}

TEST_F(GestureROITest, StoredFormReadsBackAndBadTextLoadsTheDefault) {
  GestureROI::setTargetRect({0.25, 0.15, 0.45, 0.55});
  EXPECT_EQ(QSettings().value(GestureROI::kSettingsKey).toString(), QStringLiteral("0.25,0.15,0.45,0.55"));
  GestureROI::reload();  // the next launch
  EXPECT_EQ(GestureROI::targetRect(), QRectF(0.25, 0.15, 0.45, 0.55));
  EXPECT_EQ(GestureROI::storedForm({0.31, 0.1, 0.4, 0.42}), QStringLiteral("0.31,0.1,0.4,0.42"));

  const std::vector<std::pair<QString, QRectF>> loads{
      {"0.2,0.2,0.5", GestureROI::defaultRect},
      {"0.2,0.2,0.5,0.5,0.1", GestureROI::defaultRect},
      {"0.2,,0.2,0.5,0.5", {0.2, 0.2, 0.5, 0.5}},
      // A NaN rectangle would stop every gesture silently.
      {"nan,0.2,0.5,0.5", GestureROI::defaultRect},
      {"0.2,inf,0.5,0.5", GestureROI::defaultRect},
      {"0.2,0.2,abc,0.5", GestureROI::defaultRect},
      {"0.9,0.9,0.1,0.1", {0.6, 0.6, 0.4, 0.4}},
      {"", GestureROI::defaultRect},
  };
  for (const auto& [text, expected] : loads) expectRect(GestureROI::fromStored(text), expected, text.toStdString());

  // Read from QSettings at the next launch, garbage included.
  QSettings().setValue(GestureROI::kSettingsKey, QStringLiteral("nan,0.2,0.5,0.5"));
  GestureROI::reload();
  EXPECT_EQ(GestureROI::targetRect(), GestureROI::defaultRect);
}

TEST_F(GestureROITest, MirroredContainment) {
  const QRectF def = GestureROI::defaultRect;
  EXPECT_TRUE(GestureROI::containsDetectorPoint(def, {0.5, 0.7}));   // (0.5, 0.3) in the target's space
  EXPECT_FALSE(GestureROI::containsDetectorPoint(def, {0.5, 0.3}));  // (0.5, 0.7): below it
  EXPECT_FALSE(GestureROI::containsDetectorPoint(def, {0.2, 0.7}));  // (0.8, 0.3): right of it
}

// The lock copies the whole rectangle: a reader never sees half of a write.
TEST(LockedRectTest, ReadersNeverSeeATornRectangle) {
  const QRectF first(0.1, 0.2, 0.4, 0.5), second(0.3, 0.25, 0.6, 0.45);
  LockedRect shared(first);
  constexpr int kRounds = 1000000;
  std::atomic<int> torn{0};
  std::thread writer([&] {
    for (int i = 0; i < kRounds; ++i) shared.set(i % 2 ? first : second);
  });
  for (int i = 0; i < kRounds; ++i) {
    const QRectF r = shared.get();
    if (r != first && r != second) ++torn;
  }
  writer.join();
  EXPECT_EQ(torn.load(), 0);
}

}  // namespace
