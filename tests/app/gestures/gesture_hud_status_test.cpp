#include "gestures/gesture_hud_status.h"

#include <gtest/gtest.h>

#include "kit/theme.h"

namespace {

using Inputs = GestureHUDStatus::Inputs;

TEST(GestureHUDStatusTest, EachStateSaysItsLineInItsColours) {
  const QColor grey = Theme::withOpacity(Theme::Colors::textTertiary(), 0.6);
  struct Row {
    const char* name;
    Inputs in;
    QString text;
    bool statusLine;
    QColor textColor;
    QColor stateColor;
  };
  const QList<Row> rows{
      {"held, hook gone", {.holdProgress = 0.426, .hasPending = true, .hookConnected = false, .cameraRunning = true,
                           .handDetected = true, .stableGesture = GestureKind::thumbsUp},
       QStringLiteral("Holding… 42%"), true, Theme::Colors::textPrimary(), Theme::Colors::allow()},
      {"hook gone", {.hasPending = true, .hookConnected = false, .cameraRunning = true, .handDetected = true,
                     .stableGesture = GestureKind::thumbsUp},
       QStringLiteral("The request's hook has gone: answer in the agent"), true, Theme::Colors::textPrimary(),
       Theme::Colors::cancel()},
      {"decision gesture", {.cameraRunning = true, .handDetected = true, .stableGesture = GestureKind::thumbsUp},
       QStringLiteral("Hold 👍 to ") + GestureKinds::permissionLabel(GestureKind::thumbsUp), true,
       Theme::Colors::textPrimary(), Theme::Colors::cancel()},
      {"camera off", {}, QStringLiteral("Camera off"), true, Theme::Colors::textPrimary(), grey},
      {"pending", {.hasPending = true, .cameraRunning = true, .handDetected = true},
       QStringLiteral("A permission request is waiting"), false, Theme::Colors::cancel(), Theme::Colors::always()},
      {"no hand", {.cameraRunning = true, .confidenceLabel = QStringLiteral("No Hand")}, QStringLiteral("No Hand"), false,
       Theme::Colors::textSecondary(), grey},
      {"empty label", {.cameraRunning = true}, QString(), false, Theme::Colors::textSecondary(), grey},
      // A stable pose that decides nothing: no hint, but the outline turns to the cancel colour.
      {"palm", {.cameraRunning = true, .handDetected = true, .stableGesture = GestureKind::palm,
                .confidenceLabel = GestureKinds::rawValue(GestureKind::palm)},
       GestureKinds::rawValue(GestureKind::palm), false, Theme::Colors::textSecondary(), Theme::Colors::cancel()},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const GestureHUDStatus status = GestureHUDStatus::compute(row.in);
    EXPECT_EQ(status.text, row.text);
    EXPECT_EQ(status.statusLine, row.statusLine);
    EXPECT_EQ(status.textColor, row.textColor);
    EXPECT_EQ(status.stateColor, row.stateColor);
  }
  const GestureHUDStatus long_ = GestureHUDStatus::compute(
      {.cameraRunning = true, .confidenceLabel = QStringLiteral("<b>x</b>\n") + QString(500, u'y')});
  EXPECT_FALSE(long_.text.contains(u'\n'));
  EXPECT_TRUE(long_.text.startsWith(QStringLiteral("<b>x</b> ")));
  for (GestureKind kind : {GestureKind::fist, GestureKind::ok, GestureKind::pinch, GestureKind::shaka, GestureKind::horns,
                           GestureKind::lShape, GestureKind::circleO})
    EXPECT_FALSE(GestureHUDStatus::isDecisionGesture(kind));
}

}  // namespace
