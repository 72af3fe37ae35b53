// The keep-warm instrument drawn offscreen: the outline on pixels, the marks' looks (emoji or our
// own bottle, spent ones grey with their transparency kept), and clicks only while armed.
#include <gtest/gtest.h>

#include <QImage>
#include <QMouseEvent>
#include <QApplication>

#include "kit/theme.h"
#include "tendrel/view/tendrel_bottles_view.h"

namespace {

bool isAlarm(QRgb pixel) {
  const QColor alarm = Theme::Colors::alarm();
  return qAbs(qRed(pixel) - alarm.red()) < 40 && qAbs(qGreen(pixel) - alarm.green()) < 40 &&
         qAbs(qBlue(pixel) - alarm.blue()) < 40;
}

// Whether any pixel of the column (x) or row (y) band near the frame's edge is alarm-coloured.
bool alarmNear(const QImage& image, QRect band) {
  for (int y = band.top(); y <= band.bottom(); ++y)
    for (int x = band.left(); x <= band.right(); ++x)
      if (isAlarm(image.pixel(x, y))) return true;
  return false;
}

TEST(TendrelBottlesView, HalfTheWindowGoneRunsTheOutlineToTheBottomCentre) {
  const QDateTime now(QDate(2026, 3, 1), QTime(10, 0), Qt::UTC);
  TendrelBottlesView view(13);
  view.setInputs({0, false, now.addSecs(-150), 300, std::nullopt}, now);
  EXPECT_DOUBLE_EQ(view.shownFraction(), 0.5);
  const QImage image = view.grab().toImage().convertToFormat(QImage::Format_RGB32);
  const int w = image.width(), h = image.height(), midY = h / 2;
  EXPECT_TRUE(alarmNear(image, {w / 2 + 4, 0, 6, 3})) << "top right of centre";
  EXPECT_TRUE(alarmNear(image, {w - 3, midY - 1, 3, 3})) << "right edge";
  EXPECT_TRUE(alarmNear(image, {w / 2 + 4, h - 3, 6, 3})) << "bottom right of centre";
  EXPECT_FALSE(alarmNear(image, {0, midY - 1, 3, 3})) << "left edge";
  EXPECT_FALSE(alarmNear(image, {w / 2 - 12, 0, 6, 3})) << "top left of centre";
  EXPECT_FALSE(alarmNear(image, {w / 2 - 12, h - 3, 6, 3})) << "bottom left of centre";
}

TEST(TendrelBottlesView, FullAndEmptyOutlines) {
  const QDateTime now(QDate(2026, 3, 1), QTime(10, 0), Qt::UTC);
  const struct {
    TendrelBottlesView::Inputs inputs;
    bool leftAlarm;
  } cases[] = {
      {{0, false, std::nullopt, 300, std::nullopt}, false},         // nothing armed
      {{0, false, std::nullopt, 300, QString("/compact")}, true},   // invalidated
      {{0, false, now, 300, QString("/clear")}, true},              // invalidated while young
      {{0, false, now.addSecs(-10), 0, std::nullopt}, true},        // no time to live
  };
  for (const auto& c : cases) {
    TendrelBottlesView view(13);
    view.setInputs(c.inputs, now);
    const QImage image = view.grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(alarmNear(image, {0, image.height() / 2 - 1, 3, 3}), c.leftAlarm) << c.inputs.ttl;
  }
}

TEST(TendrelBottlesView, TicksRepaintOnlyWhenTheShareMoves) {
  const QDateTime armed(QDate(2026, 3, 1), QTime(10, 0), Qt::UTC);
  TendrelBottlesView view(13);
  view.setInputs({0, false, armed, 300, std::nullopt}, armed.addSecs(30));
  EXPECT_DOUBLE_EQ(view.shownFraction(), 0.1);
  view.tick(armed.addSecs(60));
  EXPECT_DOUBLE_EQ(view.shownFraction(), 0.2);
  view.tick(armed.addSecs(6000));
  EXPECT_DOUBLE_EQ(view.shownFraction(), 1);
}

TEST(TendrelBottlesView, MarksKeepTheirTransparencyAndFallBackToOurOwnBottle) {
  for (bool emoji : {false, true}) {
    if (emoji && !TendrelBottlesView::hasEmojiFont()) continue;
    const QImage bright = TendrelBottlesView::mark(17, 1, false, emoji).convertToFormat(QImage::Format_ARGB32);
    const QImage spent = TendrelBottlesView::mark(17, 1, true, emoji).convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(bright.size(), QSize(17, 17));
    EXPECT_EQ(qAlpha(spent.pixel(0, 0)), 0) << "corners stay transparent";
    EXPECT_EQ(qAlpha(spent.pixel(16, 16)), 0);
    int drawn = 0, coloured = 0;
    for (int y = 0; y < 17; ++y)
      for (int x = 0; x < 17; ++x) {
        const QRgb b = bright.pixel(x, y), s = spent.pixel(x, y);
        if (qAlpha(b) > 0) ++drawn;
        if (qAlpha(b) > 200 && (qRed(b) != qGreen(b) || qGreen(b) != qBlue(b))) ++coloured;
        EXPECT_EQ(qRed(s), qGreen(s)) << "spent marks are grey";
        EXPECT_EQ(qGreen(s), qBlue(s));
        EXPECT_LE(qAlpha(s), qAlpha(b) * 0.35 + 1) << "and faint";
      }
    EXPECT_GT(drawn, 30) << "a mark is drawn, never a blank" << emoji;
    EXPECT_GT(coloured, 5) << "bright marks keep their colour" << emoji;
  }
}

TEST(TendrelBottlesView, ClicksExplainOnlyWhileArmed) {
  const QDateTime now(QDate(2026, 3, 1), QTime(10, 0), Qt::UTC);
  TendrelBottlesView view(13);
  int explained = 0;
  view.onExplain = [&] { ++explained; };
  const auto click = [&] {
    const QPointF at(view.width() / 2.0, view.height() / 2.0);
    QMouseEvent press(QEvent::MouseButtonPress, at, at, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, at, at, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&view, &press);
    QApplication::sendEvent(&view, &release);
  };
  view.setInputs({1, false, std::nullopt, 300, std::nullopt}, now);
  click();
  EXPECT_EQ(explained, 0);
  view.setInputs({1, false, now, 300, std::nullopt}, now);
  click();
  EXPECT_EQ(explained, 1);
  EXPECT_EQ(view.cursor().shape(), Qt::PointingHandCursor);
}

}  // namespace
