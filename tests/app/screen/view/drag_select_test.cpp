#include "screen/view/drag_select_controller.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QSettings>
#include <QTest>
#include <QWidget>

#include "screen/view/drag_select_view.h"
#include "support/test_env.h"

namespace {

class DragSelectTest : public ::testing::Test {
 protected:
  void SetUp() override { QSettings().clear(); }
  // Starts a selection that records what it gives.
  void present() {
    controller.present([this](std::optional<QRectF> rect) { results.append(rect); });
  }
  void drag(QPoint from, QPoint to) {
    DragSelectView* view = controller.view();
    ASSERT_NE(view, nullptr);
    QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, from);
    QMouseEvent move(QEvent::MouseMove, QPointF(to), view->mapToGlobal(QPointF(to)), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(view, &move);
    QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, to);
  }
  bool finished(qsizetype count) {
    return testenv::waitUntil([&] { return results.size() >= count; });
  }

  DragSelectController controller;
  QList<std::optional<QRectF>> results;
};

TEST_F(DragSelectTest, EitherDragDirectionGivesTheSameRectangle) {
  present();
  ASSERT_TRUE(controller.isActive());
  QWidget* panel = controller.panel();
  ASSERT_NE(panel, nullptr);
  EXPECT_TRUE(panel->isVisible());
  EXPECT_EQ(panel->geometry(), QGuiApplication::primaryScreen()->geometry());
  EXPECT_EQ(controller.view()->cursor().shape(), Qt::CrossCursor);
  drag(QPoint(100, 100), QPoint(300, 250));
  EXPECT_FALSE(controller.isActive());
  ASSERT_TRUE(finished(1));
  EXPECT_EQ(results.last(), QRectF(100, 100, 200, 150));
  ASSERT_TRUE(testenv::waitUntil([&] { return controller.panel() == nullptr; }));

  present();
  drag(QPoint(300, 250), QPoint(100, 100));
  ASSERT_TRUE(finished(2));
  EXPECT_EQ(results.last(), QRectF(100, 100, 200, 150));
}

TEST_F(DragSelectTest, SmallDragsAndEscapeGiveNothingExactlyOnce) {
  struct Case {
    QPoint from, to;
    std::optional<QRectF> want;
  };
  const QList<Case> cases{
      {{10, 10}, {14, 210}, std::nullopt},  // 4 × 200
      {{10, 10}, {10, 10}, std::nullopt},   // a click
      {{10, 10}, {15, 15}, QRectF(10, 10, 5, 5)},
  };
  for (const Case& c : cases) {
    results.clear();
    present();
    drag(c.from, c.to);
    ASSERT_TRUE(finished(1));
    EXPECT_EQ(results.first(), c.want);
  }
  results.clear();
  present();
  QWidget other;
  QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QApplication::sendEvent(&other, &escape);
  EXPECT_FALSE(controller.isActive());
  controller.finish(QRectF(0, 0, 50, 50));  // a second finish is ignored
  QKeyEvent again(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QApplication::sendEvent(&other, &again);
  ASSERT_TRUE(finished(1));
  QTest::qWait(controller.settleMs * 3);
  EXPECT_EQ(results, (QList<std::optional<QRectF>>{std::nullopt}));
}

TEST_F(DragSelectTest, ASecondPresentWhileOneRunsIsNeverCompleted) {
  present();
  QWidget* first = controller.panel();
  int secondCalls = 0;
  controller.present([&](std::optional<QRectF>) { ++secondCalls; });
  EXPECT_EQ(controller.panel(), first);
  drag(QPoint(20, 20), QPoint(120, 120));
  ASSERT_TRUE(finished(1));
  QTest::qWait(controller.settleMs * 2);
  EXPECT_EQ(secondCalls, 0);
  EXPECT_EQ(results.size(), 1);
}

TEST_F(DragSelectTest, TheHintSitsBelowTheTopInsetAndTheStillIsTakenWithoutACompositor) {
  int stills = 0;
  controller.composited = [] { return false; };
  controller.captureStill = [&](std::function<void(std::optional<QImage>)> done) {
    ++stills;
    QImage still(QGuiApplication::primaryScreen()->geometry().size(), QImage::Format_RGB32);
    still.fill(QColor(200, 100, 50));
    done(still);
  };
  present();
  EXPECT_EQ(stills, 1);
  DragSelectView* view = controller.view();
  ASSERT_NE(view, nullptr);
  EXPECT_TRUE(controller.panel()->isVisible());
  // The offscreen screen has no strip above its visible area: the hint is 12 points below the top.
  EXPECT_DOUBLE_EQ(view->hintRect().top(), 12);
  QImage image(view->size(), QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  view->render(&image);
  const QColor dimmed = image.pixelColor(5, view->height() - 5);
  EXPECT_NEAR(dimmed.red(), 200 * 0.72, 2);
  EXPECT_NEAR(dimmed.green(), 100 * 0.72, 2);
  EXPECT_NEAR(dimmed.blue(), 50 * 0.72, 2);
  controller.finish(std::nullopt);
}

}  // namespace
