#include "cockpit/view/cockpit_picker_view.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "cockpit/cockpit_picker_model.h"
#include "kit/theme.h"

namespace {

int distance(QColor a, QColor b) {
  return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
}

class CockpitPickerViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (int i = 0; i < 3; ++i) {
      CockpitPickerEntry entry;
      entry.id = QStringLiteral("session:%1").arg(i);
      entry.number = i + 1;
      entry.title = QStringLiteral("card %1").arg(i);
      entry.subtitle = QStringLiteral("folder");
      entry.statusLabel = QStringLiteral("Idle");
      entry.statusColor = Qt::gray;
      model.entries.append(entry);
      model.frames.append(QRectF(40 + i * 240, 120, 220, 160));
    }
    model.title = QStringLiteral("Send to");
    model.isOpen = true;
    view.resize(800, 400);
  }
  QImage render() {
    QImage image(view.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::black);
    view.render(&image);
    return image;
  }

  CockpitPickerModel model;
  CockpitPickerView view{&model};
};

TEST_F(CockpitPickerViewTest, HoveredCardGetsTheAccentBorderAndTheRingGrowsClockwiseFromTwelve) {
  const QColor accent = Theme::Colors::accent();
  auto borderPixel = [&](const QImage& image, int card) {
    const QRectF frame = model.frames[card];
    return image.pixelColor(QPointF(frame.center().x(), frame.top() + 1).toPoint());
  };
  QImage image = render();
  for (int card = 0; card < 3; ++card) EXPECT_GT(distance(borderPixel(image, card), accent), 60) << card;

  model.hoveredIndex = 1;
  model.notify(true);
  image = render();
  // The hovered card is scaled up by 3 %: its 3-point border lies just outside its frame's top.
  const QRectF hovered = model.frames[1];
  const QPoint top(static_cast<int>(hovered.center().x()), static_cast<int>(hovered.top() - hovered.height() * 0.015 + 1.5));
  EXPECT_LT(distance(image.pixelColor(top), accent), 40) << image.pixelColor(top).name().toStdString();
  EXPECT_GT(distance(borderPixel(image, 0), accent), 60);

  // No ring at 0; half a turn lights the right side only.
  const QPointF c = hovered.center();
  const QPoint right(static_cast<int>(c.x() + 29.5), static_cast<int>(c.y()));
  const QPoint left(static_cast<int>(c.x() - 29.5), static_cast<int>(c.y()));
  EXPECT_GT(distance(image.pixelColor(right), accent), 60);
  model.dwellProgress = 0.5;
  model.notify(true);
  image = render();
  EXPECT_LT(distance(image.pixelColor(right), accent), 60) << image.pixelColor(right).name().toStdString();
  EXPECT_GT(distance(image.pixelColor(left), accent), 60) << image.pixelColor(left).name().toStdString();
}

TEST_F(CockpitPickerViewTest, OutsideTextStaysInsideItsCard) {
  model.entries[0].title = QStringLiteral("<b>bold</b>\nsecond line ") + QString(500, u'W');
  model.entries[0].subtitle = QStringLiteral("/very/long/path/") + QString(300, u'x') + QStringLiteral("/api");
  model.entries[0].statusLabel = QString(200, u'S');
  model.notify();
  const QImage image = render();
  // Below the first card, before the next row, the backdrop alone: nothing spilled out of it.
  const QRectF frame = model.frames[0];
  const QColor backdrop = image.pixelColor(QPoint(10, 390));
  for (int x = static_cast<int>(frame.left()) + 12; x < frame.right() - 12; x += 7)
    EXPECT_EQ(image.pixelColor(x, static_cast<int>(frame.bottom()) + 30), backdrop) << x;
  // An entry with no frame is not drawn (and does not crash).
  model.frames.removeLast();
  model.notify();
  const QImage fewer = render();
  EXPECT_EQ(fewer.pixelColor(model.entries.size() * 240 - 80, 200), backdrop);
}

TEST_F(CockpitPickerViewTest, CursorFollowsTheHand) {
  model.gesturePoint = QPointF(700, 350);
  model.notify(true);
  const QImage image = render();
  EXPECT_LT(distance(image.pixelColor(700, 350), Theme::withOpacity(Theme::Colors::accent(), 1.0)), 90);
  model.gesturePoint.reset();
  model.notify(true);
  EXPECT_NE(render().pixelColor(700, 350), image.pixelColor(700, 350));
}

}  // namespace
