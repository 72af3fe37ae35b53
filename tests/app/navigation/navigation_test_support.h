// What the navigator tests share: a hint center on a stepped clock installed as the shared one,
// a check that every test leaves the cursor stack and the application's override cursor empty,
// real pointer moves and clicks through the window (so Qt itself sends enter, leave and hover),
// and pixel reads of a widget painted over a known ground.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QImage>
#include <QTest>
#include <QWidget>
#include <memory>

#include "kit/theme.h"
#include "kit/widgets/navigator/navigator_cursor_stack.h"
#include "kit/navigator_hint_center.h"
#include "support/fake_clock.h"

namespace navtest {

class NavigatorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    NavigatorHintCenter::replaceShared(std::make_unique<NavigatorHintCenter>(
        std::make_shared<testclock::ClockView>(clock), [this] { return clock.makeTimer(); }));
  }
  void TearDown() override {
    window.reset();
    QApplication::processEvents();
    EXPECT_EQ(NavigatorCursorStack::shared().depth(), 0);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    NavigatorHintCenter::replaceShared(nullptr);
  }
  NavigatorHintCenter& center() { return NavigatorHintCenter::shared(); }

  // A shown top-level window on the theme's background, the parent of the widgets under test.
  QWidget* host(int width = 400, int height = 300) {
    window = std::make_unique<QWidget>();
    window->setAutoFillBackground(true);
    QPalette palette = window->palette();
    palette.setColor(QPalette::Window, Theme::Colors::background());
    window->setPalette(palette);
    window->resize(width, height);
    window->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    // Qt gives a widget shown under QCursor::pos() an enter, and offscreen that position stays at
    // the window's top left, over the first widget placed there: the pointer is parked in the
    // far corner, which the tests keep free, both for Qt and for the window.
    QCursor::setPos(window->mapToGlobal(QPoint(width - 1, height - 1)));
    QTest::qWait(50);
    moveAway(window.get());
    return window.get();
  }

  // The pointer to a point of a widget, as the window system reports it.
  static void moveTo(QWidget* widget, QPoint local) {
    QTest::mouseMove(widget->window()->windowHandle(), widget->mapTo(widget->window(), local));
    QApplication::processEvents();
  }
  static void moveAway(QWidget* window) { moveTo(window, QPoint(window->width() - 1, window->height() - 1)); }
  static void press(QWidget* widget, QPoint local) {
    QTest::mousePress(widget->window()->windowHandle(), Qt::LeftButton, {}, widget->mapTo(widget->window(), local));
  }
  static void dragTo(QWidget* widget, QPoint local) {
    // A move with the button held, as the window system reports it during a drag.
    QWindow* handle = widget->window()->windowHandle();
    const QPoint at = widget->mapTo(widget->window(), local);
    QTest::mouseEvent(QTest::MouseMove, handle, Qt::NoButton, {}, at);
    QApplication::processEvents();
  }
  static void release(QWidget* widget, QPoint local) {
    QTest::mouseRelease(widget->window()->windowHandle(), Qt::LeftButton, {}, widget->mapTo(widget->window(), local));
    QApplication::processEvents();
  }
  static void click(QWidget* widget, QPoint local) {
    press(widget, local);
    release(widget, local);
  }

  // The window painted now; pixels in window coordinates.
  QImage shot() {
    QApplication::processEvents();
    return window->grab().toImage().convertToFormat(QImage::Format_ARGB32);
  }

  testclock::FakeClock clock;
  std::unique_ptr<QWidget> window;
};

// `over` composited onto the opaque `ground`.
inline QColor blend(const QColor& ground, const QColor& over) {
  const double a = over.alphaF();
  return QColor::fromRgbF(over.redF() * a + ground.redF() * (1 - a), over.greenF() * a + ground.greenF() * (1 - a),
                          over.blueF() * a + ground.blueF() * (1 - a));
}

inline int colorDistance(const QColor& a, const QColor& b) {
  return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
}

// How far the strongest pixel of `area` is from being `expected` laid over the ground at some
// coverage: small glyphs are antialiased, so few of their pixels carry the colour whole.
inline int glyphMismatch(const QImage& image, const QRect& area, const QColor& groundColour, const QColor& expected) {
  QColor strongest = groundColour;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x) {
      const QColor c = image.pixelColor(x, y);
      if (colorDistance(c, groundColour) > colorDistance(strongest, groundColour)) strongest = c;
    }
  const double d[3] = {double(expected.red() - groundColour.red()), double(expected.green() - groundColour.green()),
                       double(expected.blue() - groundColour.blue())};
  const double p[3] = {double(strongest.red() - groundColour.red()), double(strongest.green() - groundColour.green()),
                       double(strongest.blue() - groundColour.blue())};
  const double dd = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
  const double coverage = dd > 0 ? (p[0] * d[0] + p[1] * d[1] + p[2] * d[2]) / dd : 0;
  if (coverage < 0.5) return 999;
  double residual = 0;
  for (int i = 0; i < 3; ++i) residual += std::abs(p[i] - coverage * d[i]);
  return int(residual);
}

}  // namespace navtest
