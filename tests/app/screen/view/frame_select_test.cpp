// Frame select offscreen: the hands shaping the rectangle through updateFraming, the confirm
// grace, the options card's placement and remembered anchor, and Escape.
#include <gtest/gtest.h>

#include <QAbstractAnimation>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QScreen>
#include <QSettings>
#include <QTest>
#include <QWindow>

#include "kit/widgets/keyable_panel.h"
#include "screen/view/crop_options_view.h"
#include "screen/view/frame_select_controller.h"
#include "kit/text/anchor_text.h"
#include "kit/app_screen.h"
#include "kit/desktop_coordinates.h"
#include "kit/localization_manager.h"
#include "support/test_env.h"

namespace {

// A normalised camera point for a screen point (x mirrored, y inverted), as the camera sees it.
FrameHand okAt(QPointF screenPoint) {
  const QSizeF size = AppScreen::current()->geometry().size();
  return {QPointF(1 - screenPoint.x() / size.width(), 1 - screenPoint.y() / size.height()), GestureKind::ok};
}

class FrameSelectTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QSettings().clear();
    controller.now = [this] { return clock; };
    controller.onCancel = [this] {
      ++cancels;
      controller.stop();
    };
    controller.start(false);
    ASSERT_TRUE(controller.isActive());
  }
  void TearDown() override { controller.stop(); }
  void frame(const QList<FrameHand>& hands, double dt = 0.033) {
    clock += dt;
    controller.updateFraming(hands);
  }
  // The same hands long enough for the drawn corners to settle on the held ones.
  void settle(const QList<FrameHand>& hands) {
    for (int i = 0; i < 60; ++i) frame(hands);
  }
  QRectF rect() const { return controller.model().rect().value_or(QRectF(-1, -1, -1, -1)); }
  // Whether the panel's slide-in (its move and its fade) has ended.
  static bool slidIn(const QWidget* panel) {
    for (const QAbstractAnimation* animation : panel->findChildren<QAbstractAnimation*>())
      if (animation->state() != QAbstractAnimation::Stopped) return false;
    return true;
  }
  static void expectNear(const QRectF& got, const QRectF& want) {
    EXPECT_NEAR(got.left(), want.left(), 0.5);
    EXPECT_NEAR(got.top(), want.top(), 0.5);
    EXPECT_NEAR(got.width(), want.width(), 0.5);
    EXPECT_NEAR(got.height(), want.height(), 0.5);
  }

  FrameSelectController controller;
  double clock = 10;
  int cancels = 0;
};

TEST_F(FrameSelectTest, HandsShapeTheRectangle) {
  const FrameHand none{QPointF(0.5, 0.5), GestureKind::palm};
  // One OK hand: only the hint changes.
  frame({okAt({100, 100}), none});
  EXPECT_FALSE(controller.model().rect());
  EXPECT_EQ(controller.model().hint(), localized(QStringLiteral("Two Hands Start")));
  // Two at once: the rectangle on the same frame, A at the left point.
  frame({okAt({300, 200}), okAt({100, 100})});
  expectNear(rect(), QRectF(100, 100, 200, 100));
  EXPECT_TRUE(controller.model().framing());

  struct Step {
    const char* what;
    QList<FrameHand> hands;
    QRectF expected;
  };
  const QList<Step> steps = {
      // Listed the other way round and both moved by 10: no swap, each corner follows its hand.
      {"crossing order keeps the corners", {okAt({310, 210}), okAt({110, 110})}, QRectF(110, 110, 200, 100)},
      {"a third OK hand is ignored", {okAt({110, 110}), okAt({310, 210}), okAt({500, 500})}, QRectF(110, 110, 200, 100)},
      {"one lost hand holds its corner", {okAt({330, 230})}, QRectF(110, 110, 220, 120)},
      // A's hand comes back far away: A resumes from where it stood, then moves by 5.
      {"a returning hand makes no jump", {okAt({50, 400}), okAt({330, 230})}, QRectF(110, 110, 220, 120)},
      {"and then moves by its displacement", {okAt({55, 405}), okAt({330, 230})}, QRectF(115, 115, 215, 115)},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    settle(step.hands);
    expectNear(rect(), step.expected);
    EXPECT_EQ(controller.phase(), FrameSelectPhase::framing);
  }
}

TEST_F(FrameSelectTest, TiedDistancesKeepTheListedOrder) {
  frame({okAt({100, 100}), okAt({300, 100})});
  frame({okAt({300, 100})});  // A loses its hand; B's stays put
  // Straight and swapped pairings cost the same: the first point goes to A (which only takes it
  // as its new reference) and the second moves B down to (200, 200). Swapped, B would go up.
  settle({okAt({200, 0}), okAt({200, 200})});
  expectNear(rect(), QRectF(100, 100, 100, 100));
}

TEST_F(FrameSelectTest, CornersClampAtTheEdge) {
  const QSizeF size = AppScreen::current()->geometry().size();
  frame({okAt({10, 10}), okAt({200, 200})});
  settle({okAt({-90, -90}), okAt({200, 200})});
  expectNear(rect(), QRectF(0, 0, 200, 200));
  // Moving back moves away from the edge at once.
  settle({okAt({-80, -80}), okAt({200, 200})});
  expectNear(rect(), QRectF(10, 10, 190, 190));
  settle({okAt({-80, -80}), okAt({200 + size.width(), 200})});
  EXPECT_NEAR(rect().right(), size.width(), 0.5);
}

TEST_F(FrameSelectTest, ConfirmsAfterTheGraceWithTheCardSliding) {
  frame({okAt({100, 300}), okAt({400, 300})});  // zero height
  settle({okAt({100, 300}), okAt({400, 300})});
  frame({}, 0.033);
  frame({}, 0.17);  // gone 0.17 s
  EXPECT_EQ(controller.phase(), FrameSelectPhase::framing);
  EXPECT_FALSE(controller.optionsShown());
  frame({okAt({100, 300}), okAt({400, 300})});
  frame({}, 0.033);
  frame({}, 0.18);  // gone 0.18 s
  EXPECT_EQ(controller.phase(), FrameSelectPhase::confirmed);
  EXPECT_FALSE(controller.model().framing());
  expectNear(rect(), QRectF(100, 300, 300, 0));
  EXPECT_TRUE(controller.optionsShown());
  ASSERT_TRUE(controller.optionsPanel());
  EXPECT_TRUE(controller.optionsPanel()->isVisible());
  // Confirmed: further hands change nothing; resuming keeps the rectangle and confirms again.
  frame({okAt({0, 0}), okAt({50, 50})});
  expectNear(rect(), QRectF(100, 300, 300, 0));
  controller.resumeFraming();
  EXPECT_FALSE(controller.optionsShown());
  frame({});
  frame({}, 0.2);
  EXPECT_EQ(controller.phase(), FrameSelectPhase::confirmed);
  expectNear(rect(), QRectF(100, 300, 300, 0));
}

TEST(FrameSelectPlacement, DefaultsNearTheBottomCentreAndStaysInside) {
  const QList<FrameSelectController::ScreenFrames> screens = {{QRectF(0, 0, 1280, 800), QRectF(0, 0, 1280, 800)}};
  const QRectF f = FrameSelectController::placedOptionsFrame(QSizeF(520, 200), std::nullopt, screens, 0);
  EXPECT_EQ(f, QRectF(380, 556, 520, 200));  // bottom edge at 756, centred
  // A tall card is capped and pushed down; a wide one narrowed; both 16 inside.
  const QRectF tall = FrameSelectController::placedOptionsFrame(QSizeF(520, 900), QPointF(640, 300), screens, 0);
  EXPECT_EQ(tall, QRectF(380, 16, 520, 768));
  const QRectF wide = FrameSelectController::placedOptionsFrame(QSizeF(2000, 100), QPointF(1270, 790), screens, 0);
  EXPECT_EQ(wide, QRectF(16, 684, 1248, 100));
}

TEST(FrameSelectPlacement, SavedAnchorReadsExactlyTwoNumbers) {
  struct Case {
    const char* text;
    std::optional<QPointF> anchor;
  };
  for (const Case& c : {Case{"abc,12,34", QPointF(12, 34)}, Case{"812.5,64.0", QPointF(812.5, 64)}, Case{"12", std::nullopt},
                        Case{"1,2,3", std::nullopt}, Case{",,5,,6,", QPointF(5, 6)}}) {
    SCOPED_TRACE(c.text);
    QSettings().setValue(QStringLiteral("frameSelect.optionsAnchor.v1"), QString::fromLatin1(c.text));
    EXPECT_EQ(FrameSelectController::savedOptionsAnchor(), c.anchor);
  }
  EXPECT_EQ(AnchorText::format(QPointF(812.5, 64)), QStringLiteral("812.5,64.0"));
}

TEST_F(FrameSelectTest, OnlyTheUsersMoveIsRemembered) {
  controller.stop();
  controller.startConfirmed(QRectF(10, 10, 100, 100), std::nullopt);
  KeyablePanel* panel = controller.optionsPanel();
  ASSERT_TRUE(panel);
  // The slide-in and the controller's own placements write nothing.
  ASSERT_TRUE(testenv::waitUntil([&] { return panel->windowOpacity() > 0.99; }));
  ASSERT_TRUE(testenv::waitUntil([&] { return slidIn(panel); }));
  controller.relayoutOptions();
  EXPECT_FALSE(QSettings().contains(QStringLiteral("frameSelect.optionsAnchor.v1")));
  const QRect before = panel->geometry();
  panel->setGeometry(before.translated(-100, -50));
  ASSERT_TRUE(testenv::waitUntil([] { return QSettings().contains(QStringLiteral("frameSelect.optionsAnchor.v1")); }));
  const QString saved = QSettings().value(QStringLiteral("frameSelect.optionsAnchor.v1")).toString();
  const QPointF bottomCentre(before.x() - 100 + before.width() / 2.0, before.y() - 50 + before.height());
  EXPECT_EQ(saved, AnchorText::format(DesktopCoordinates::toBottomLeft(bottomCentre)));
  // Reopening uses it.
  controller.stop();
  controller.startConfirmed(QRectF(10, 10, 100, 100), std::nullopt);
  ASSERT_TRUE(testenv::waitUntil([&] { return panel->windowOpacity() > 0.99; }));
  ASSERT_TRUE(testenv::waitUntil([&] { return slidIn(panel); }));
  EXPECT_EQ(panel->geometry().topLeft(), before.topLeft() + QPoint(-100, -50));
}

TEST_F(FrameSelectTest, CardRowsFollowPhaseAndMode) {
  controller.stop();
  controller.startConfirmed(QRectF(10, 10, 100, 100), std::nullopt);
  CropOptionsView* view = controller.optionsView();
  ASSERT_TRUE(view);
  EXPECT_EQ(view->fittingSize().width(), 520);
  EXPECT_EQ(view->options().size(), 2);
  EXPECT_EQ(view->cancelRow(), 0);
  controller.beginTranscribing();
  EXPECT_EQ(view->options().size(), 4);
  EXPECT_EQ(view->cancelRow(), 4);
  EXPECT_EQ(view->fittingSize().width(), 520);
  controller.stop();
  controller.start(true);
  EXPECT_EQ(controller.phase(), FrameSelectPhase::transcribing);
  EXPECT_EQ(controller.optionsView()->options().size(), 3);
  EXPECT_EQ(controller.optionsView()->cancelRow(), 3);
  // Return in the empty caption reports option 1.
  QList<int> chosen;
  controller.onOption = [&](int n) { chosen.append(n); };
  QTest::keyClick(controller.optionsView()->captionField(), Qt::Key_Return);
  EXPECT_EQ(chosen, QList<int>{1});
}

TEST_F(FrameSelectTest, EscapeEndsEditingFirstThenCancels) {
  controller.stop();
  controller.start(true);
  KeyablePanel* panel = controller.optionsPanel();
  ASSERT_TRUE(panel);
  panel->becomeKey();
  QPlainTextEdit* field = controller.optionsView()->captionField();
  field->setFocus();
  ASSERT_TRUE(testenv::waitUntil([&] { return controller.isTyping(); }));
  QWindow* window = panel->windowHandle();
  QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QCoreApplication::sendEvent(window, &press);
  ASSERT_TRUE(testenv::waitUntil([&] { return !controller.isTyping(); }));
  EXPECT_EQ(cancels, 0);
  EXPECT_TRUE(controller.isActive());
  QKeyEvent again(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QCoreApplication::sendEvent(window, &again);
  ASSERT_TRUE(testenv::waitUntil([&] { return cancels == 1; }));
  EXPECT_FALSE(controller.isActive());
}

TEST_F(FrameSelectTest, EscapeElsewhereCancelsOnlyWhileNoWindowOfOursHasFocus) {
  if (QGuiApplication::focusWindow()) GTEST_SKIP() << "a window of ours has the focus";
  controller.escapeNoticed();
  ASSERT_TRUE(testenv::waitUntil([&] { return cancels == 1; }));
  EXPECT_FALSE(controller.isActive());
  // Closed: a later notice does nothing.
  controller.escapeNoticed();
  QTest::qWait(20);
  EXPECT_EQ(cancels, 1);
}

}  // namespace
