#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include <QProcess>
#include <QStandardPaths>
#include <QTest>

#include "support/desktop_session.h"
#include "support/test_env.h"

namespace {

// The radial menu's panel on a 1440 × 900 desktop under openbox, without a compositor and with one.
class RadialPanelDesktopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const QString why = desktop.start(1440, 900);
    if (!why.isEmpty()) GTEST_SKIP() << why.toStdString();
  }
  // Opens the menu for a hand position; the panel's frame as the tool reports it.
  QRect open(const QStringList& arguments) {
    QProcess* tool = desktop.launch(testenv::binary(QStringLiteral("radial-preview")), arguments);
    QRect frame;
    testenv::waitUntil([&] {
      const QList<QByteArray> words = tool->readLine().trimmed().split(' ');
      if (words.size() == 5 && words[0] == "open")
        frame = QRect(words[1].toInt(), words[2].toInt(), words[3].toInt(), words[4].toInt());
      return !frame.isNull();
    }, std::chrono::seconds(20));
    // The server has the panel mapped with that frame.
    testenv::waitUntil([&] { return framesOf(QStringLiteral("ambrel radial menu")).contains(frame); });
    return frame;
  }
  // The screen once the window below shows painted under the whole ring's square (its light
  // background at the centre and the corners) and two shots in a row agree.
  QImage paintedBelow() const {
    const QRect square(485, 215, 470, 470);
    QImage shot, previous;
    EXPECT_TRUE(testenv::waitUntil([&] {
      previous = shot;
      shot = desktop.screenshot();
      if (shot.isNull() || shot != previous) return false;
      for (const QPoint at : {square.center(), square.topLeft(), square.topRight(), square.bottomLeft(), square.bottomRight()})
        if (shot.pixelColor(at).lightness() <= 100) return false;
      return true;
    })) << "the window below never showed painted";
    return shot;
  }
  // The screen once the panel shows over `before`: more than a thousand of the disc's pixels
  // changed, and with `footer` a pixel of that rectangle too.
  QImage drawnOver(const QImage& before, const QRect& panel, const QRect& footer = {}) const {
    QImage shot;
    const auto footerDrawn = [&] {
      for (int y = footer.top(); y <= footer.bottom(); ++y)
        for (int x = footer.left(); x <= footer.right(); ++x)
          if (before.pixel(x, y) != shot.pixel(x, y)) return true;
      return footer.isEmpty();
    };
    EXPECT_TRUE(testenv::waitUntil([&] {
      shot = desktop.screenshot();
      return !shot.isNull() && changed(before, shot, panel, true) > 1000 && footerDrawn();
    })) << "the panel never showed";
    return shot;
  }
  // A client window under where the panel opens (the ring's centre at 720, 450) that records the
  // clicks reaching it.
  QProcess* windowBelow() {
    QProcess* below = desktop.launch(testenv::binary(QStringLiteral("key_recorder")), {QStringLiteral("below")});
    const QString window = desktop.findWindow(QStringLiteral("below"));
    EXPECT_FALSE(window.isEmpty());
    desktop.run("xdotool", {"windowsize", "--sync", window, "900", "700"});
    desktop.run("xdotool", {"windowmove", "--sync", window, "270", "100"});
    EXPECT_TRUE(testenv::waitUntil([&] { return desktop.geometry(window).value_or(QRect()).contains(QRect(485, 215, 470, 470)); }));
    return below;
  }
  // Every visible window of that title, as the server has them.
  QList<QRect> framesOf(const QString& title) const {
    QList<QRect> frames;
    for (const QString& id : desktop.run("xdotool", {"search", "--onlyvisible", "--name", title}).split('\n'))
      if (const std::optional<QRect> frame = desktop.geometry(id)) frames << *frame;
    return frames;
  }
  static int changed(const QImage& before, const QImage& after, const QRect& region, bool inside) {
    int count = 0;
    for (int y = region.top(); y <= region.bottom(); ++y)
      for (int x = region.left(); x <= region.right(); ++x) {
        // Pixel centres against the ring's centre; the shape keeps the pixels the disc touches.
        const double dx = x + 0.5 - (region.left() + 235), dy = y + 0.5 - (region.top() + 235);
        const double r = std::sqrt(dx * dx + dy * dy);
        if (inside ? r > 235 : r < 236.5) continue;
        if (before.pixel(x, y) != after.pixel(x, y)) ++count;
      }
    return count;
  }

  overlaytest::DesktopSession desktop;
};

}  // namespace

TEST_F(RadialPanelDesktopTest, TheRingCentresOnTheHandWithinTheScreenInset) {
  EXPECT_EQ(open({"0.5", "0.5"}), QRect(485, 215, 470, 470));
  const QString window = desktop.findWindow(QStringLiteral("ambrel radial menu"));
  ASSERT_FALSE(window.isEmpty());
  EXPECT_EQ(desktop.geometry(window), QRect(485, 215, 470, 470));
  // (0, 1) is the top left of the camera picture, mirrored: the top right, 200 inside.
  EXPECT_EQ(open({"0.0", "1.0"}).center() + QPoint(1, 1), QPoint(1240, 200));
  // The usage footer hangs under the ring: the frame grows downwards and the centre stays put.
  EXPECT_EQ(open({"--usage", "0.5", "0.5"}), QRect(485, 215, 470, 630));
  EXPECT_TRUE(framesOf(QStringLiteral("ambrel radial menu")).contains(QRect(485, 215, 470, 630)));
}

TEST_F(RadialPanelDesktopTest, ClicksPassThroughAndNothingOutsideTheDiscIsDrawn) {
  QProcess* below = windowBelow();
  const QImage before = paintedBelow();
  const QRect panel = open({"--hover", "2", "0.5", "0.5"});
  ASSERT_EQ(panel, QRect(485, 215, 470, 470));
  const QImage after = drawnOver(before, panel);
  EXPECT_EQ(changed(before, after, panel, false), 0) << "outside the disc";
  EXPECT_GT(changed(before, after, panel, true), 1000) << "the ring is drawn";
  below->readAllStandardOutput();
  desktop.click(720, 300);  // on a wedge of the panel
  EXPECT_TRUE(testenv::waitUntil([&] { return below->readAllStandardOutput().contains("click"); }))
      << "the click reached the window under the panel";
}

// Without a compositor the window is what it draws: the disc and, centred 6 under the 470 ring,
// the footer's own 464 × 154 (from 488, 691 to 951, 844). Nothing of the frame beside or under
// it covers the window below.
TEST_F(RadialPanelDesktopTest, TheUsageFootersShapeIsItsOwnRectangleCentredUnderTheRing) {
  windowBelow();
  const QImage before = paintedBelow();
  const QRect panel = open({"--usage", "0.5", "0.5"});
  ASSERT_EQ(panel, QRect(485, 215, 470, 630));
  const QRect footer(488, 691, 464, 154);
  const QImage after = drawnOver(before, panel, footer);
  const QPoint ring(720, 450);
  QRect drawn;
  int outside = 0;
  for (int y = panel.top() + 236; y <= panel.bottom(); ++y)
    for (int x = panel.left(); x <= panel.right(); ++x) {
      if (before.pixel(x, y) == after.pixel(x, y)) continue;
      const double dx = x + 0.5 - ring.x(), dy = y + 0.5 - ring.y();
      if (footer.contains(x, y))
        drawn |= QRect(x, y, 1, 1);
      else if (std::sqrt(dx * dx + dy * dy) >= 236.5)
        ++outside;
    }
  EXPECT_EQ(outside, 0) << "pixels of the frame outside the disc and the footer";
  // The footer's cards span its 440-point content width, 12 in from each side.
  EXPECT_LE(drawn.left(), footer.left() + 12);
  EXPECT_GE(drawn.right(), footer.right() - 12);
  EXPECT_EQ(drawn.top(), footer.top());
}

TEST_F(RadialPanelDesktopTest, UnderACompositorThePanelIsUnshapedAndBlendsOverTheWindowBelow) {
  if (QStandardPaths::findExecutable(QStringLiteral("xcompmgr")).isEmpty()) GTEST_SKIP() << "xcompmgr is not installed";
  QProcess* below = windowBelow();
  desktop.launch(QStringLiteral("xcompmgr"), {});
  // Eight wedges 45° apart around (720, 450); at radius 120 the middle of the gap between the
  // first two wedges and the middle of the second wedge, clear of the labels further out.
  const auto at = [](double degrees) {
    const double a = degrees * std::numbers::pi / 180;
    return QPoint(static_cast<int>(720 + 120 * std::cos(a)), static_cast<int>(450 + 120 * std::sin(a)));
  };
  const QPoint gap = at(-67.5), wedge = at(-45);
  QImage before;
  ASSERT_TRUE(testenv::waitUntil([&] {
    before = desktop.screenshot();
    // The light window below is on screen (an empty screen is as even, but black).
    return !before.isNull() && before.pixel(gap) == before.pixel(wedge) && before.pixelColor(wedge).lightness() > 100;
  }));
  const QColor background = before.pixelColor(wedge);
  ASSERT_GT(background.lightness(), 100) << "a light window below shows the blend";

  const QRect panel = open({"0.5", "0.5"});
  ASSERT_EQ(panel, QRect(485, 215, 470, 470));
  const QString window = desktop.findWindow(QStringLiteral("ambrel radial menu"));
  EXPECT_TRUE(testenv::waitUntil([&] {
    return desktop.run("xwininfo", {"-shape", "-id", window}).contains("No window shape defined");
  })) << "the whole square is the window: " << desktop.run("xwininfo", {"-shape", "-id", window}).toStdString();

  // The wedge's black at 0.7 over the window below; the gap shows that window as it was.
  const auto blended = [&](const QColor& c) {
    const auto close = [](int value, double expected) { return std::abs(value - expected) <= 4; };
    const double keep = 1 - 179 / 255.0;
    return close(c.red(), background.red() * keep) && close(c.green(), background.green() * keep) &&
           close(c.blue(), background.blue() * keep);
  };
  QImage after;
  EXPECT_TRUE(testenv::waitUntil([&] {
    after = desktop.screenshot();
    return !after.isNull() && blended(after.pixelColor(wedge)) && after.pixel(gap) == before.pixel(gap);
  })) << "wedge " << after.pixelColor(wedge).name().toStdString() << " gap " << after.pixelColor(gap).name().toStdString()
      << " over " << background.name().toStdString();

  below->readAllStandardOutput();
  desktop.click(wedge.x(), wedge.y());
  EXPECT_TRUE(testenv::waitUntil([&] { return below->readAllStandardOutput().contains("click"); }))
      << "the click reached the window under the panel";
}
