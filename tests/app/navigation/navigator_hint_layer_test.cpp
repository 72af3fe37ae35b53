// The bubble's placement in the layer, its size, and a layer that never takes the pointer.
#include <gtest/gtest.h>

#include <QPushButton>
#include <QSignalSpy>
#include <QVariantAnimation>

#include "navigation/view/navigator_hint_layer.h"
#include "navigation_test_support.h"

namespace {

TEST(NavigatorHintLayerPlacement, KeepsTheBubbleInsideTheLayer) {
  struct Case {
    QPointF pointer;
    QSizeF layer;
    QSizeF measured;
    QPointF expected;
  };
  const std::vector<Case> cases = {
      {{50, 200}, {400, 300}, {0, 0}, {50, 152}},    // above the pointer, assuming 260 x 34
      {{390, 10}, {400, 300}, {0, 0}, {132, 24}},    // pushed left; below the pointer
      {{200, 200}, {270, 300}, {0, 0}, {8, 152}},    // narrower than 276: left edge at 8
      {{2, 100}, {400, 300}, {120, 40}, {8, 46}},    // never less than 8 from the left
      {{50, 30}, {400, 60}, {120, 34}, {50, 18}},    // below, moved up to stay 8 inside the bottom
      {{50, 30}, {400, 40}, {120, 34}, {50, 8}},     // but its top never above 8
      {{50, 56}, {400, 300}, {120, 34}, {50, 8}},    // exactly room above: 56 - 14 - 34 = 8
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.pointer.x() << "," << c.pointer.y());
    EXPECT_EQ(NavigatorHintLayer::placement(c.pointer, c.layer, c.measured), c.expected);
  }
}

class NavigatorHintLayerTest : public navtest::NavigatorTest {
 protected:
  // Waits until the bubble's fade (a real-time animation, late on a busy machine) has ended.
  static bool faded(NavigatorHintLayer* layer) {
    auto* fade = layer->findChild<QVariantAnimation*>();
    return fade && QTest::qWaitFor([fade] { return fade->state() == QAbstractAnimation::Stopped; }, 10000);
  }
};

TEST_F(NavigatorHintLayerTest, ConvertsWindowPointsAndLetsThePointerThrough) {
  QWidget* window = host(600, 400);
  auto* area = new QWidget(window);
  area->setGeometry(100, 50, 400, 300);
  auto* button = new QPushButton("under", area);
  button->setGeometry(40, 130, 120, 40);
  auto* layer = new NavigatorHintLayer(area);
  area->show();
  EXPECT_EQ(layer->geometry(), QRect(0, 0, 400, 300));
  auto* later = new QWidget(area);  // added after the layer: the layer stays on top
  later->show();
  EXPECT_EQ(area->children().last(), layer);
  EXPECT_TRUE(layer->isHidden()) << "no bubble: nothing over the host";

  center().hover("row", 0, QString("Title"), "text", QPointF(150, 250));
  clock.advanceSeconds(2);
  ASSERT_TRUE(center().payload());
  EXPECT_TRUE(layer->isVisible());
  EXPECT_EQ(layer->bubbleRect().topLeft(), QPointF(50, 152));  // before measuring: 260 x 34

  // A click on the bubble reaches the button under it.
  int clicks = 0;
  QObject::connect(button, &QPushButton::clicked, [&] { ++clicks; });
  ASSERT_TRUE(layer->bubbleRect().contains(QPointF(60, 160)));
  ASSERT_TRUE(faded(layer)) << "the fade-in";
  click(area, QPoint(60, 160));
  EXPECT_EQ(clicks, 1);
  EXPECT_TRUE(button->rect().contains(button->mapFrom(area, QPoint(60, 160))));

  // Painted once, the measured size is used: the bubble's bottom stays 14 above the pointer.
  center().hover("row2", 0, std::nullopt, "short", QPointF(150, 250));
  shot();
  QApplication::processEvents();
  const QRectF measured = layer->bubbleRect();
  EXPECT_LT(measured.width(), 260);
  EXPECT_EQ(layer->measuredSize(), measured.size());
  EXPECT_DOUBLE_EQ(measured.bottom(), 200 - 14);

  // Once the bubble has faded out the layer is hidden again.
  center().hideNow();
  EXPECT_TRUE(QTest::qWaitFor([&] { return layer->isHidden(); }, 10000));
  EXPECT_TRUE(layer->bubbleRect().isEmpty());
}

TEST_F(NavigatorHintLayerTest, ALongHintWrapsWithin260Points) {
  NavigatorHintCenter::Payload payload{QString("Session"),
                                       QString("A long hint about a session in a folder with a long name ").repeated(4) +
                                           QString("/home/someone/src/a-very-long-folder-name-without-any-spaces-in-it"),
                                       {}};
  const QSizeF size = NavigatorHintLayer::bubbleSize(payload);
  EXPECT_LE(size.width(), 260);
  EXPECT_GT(size.height(), 80);  // many lines
  NavigatorHintCenter::Payload shortOne{std::nullopt, "Hi", {}};
  EXPECT_LT(NavigatorHintLayer::bubbleSize(shortOne).width(), 60);
  EXPECT_LT(NavigatorHintLayer::bubbleSize(shortOne).height(), 34);

  // Painted: the text's ink on the elevated fill.
  QWidget* window = host(400, 300);
  auto* layer = new NavigatorHintLayer(window);
  layer->show();
  center().hover("row", 0, QString("<b>bold</b>"), "<i>x</i>", QPointF(50, 200));
  clock.advanceSeconds(2);
  ASSERT_TRUE(faded(layer));
  const QImage painted = shot();
  const QRect bubble = layer->bubbleRect().toAlignedRect();
  int ink = 0;
  for (int y = bubble.top() + 2; y < bubble.bottom() - 2; ++y)
    for (int x = bubble.left() + 2; x < bubble.right() - 2; ++x)
      if (navtest::colorDistance(painted.pixelColor(x, y), Theme::Colors::elevated()) > 120) ++ink;
  EXPECT_GT(ink, 20);
}

}  // namespace
