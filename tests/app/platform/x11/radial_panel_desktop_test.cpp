#include <gtest/gtest.h>

#include <QProcess>
#include <QTest>

#include "support/desktop_session.h"
#include "support/test_env.h"

namespace {

// The radial menu's panel on a 1440 × 900 desktop under openbox, without a compositor.
class RadialPanelDesktopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const QString why = desktop.start(1440, 900);
    if (!why.isEmpty()) GTEST_SKIP() << why.toStdString();
  }
  // Opens the menu for a hand position; the panel's frame as the tool reports it.
  QRect open(const QStringList& arguments) {
    QProcess* tool = desktop.launch(QStringLiteral(RADIAL_PREVIEW_BIN), arguments);
    QRect frame;
    testenv::waitUntil([&] {
      const QList<QByteArray> words = tool->readLine().trimmed().split(' ');
      if (words.size() == 5 && words[0] == "open")
        frame = QRect(words[1].toInt(), words[2].toInt(), words[3].toInt(), words[4].toInt());
      return !frame.isNull();
    }, std::chrono::seconds(20));
    QTest::qWait(500);
    return frame;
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
  EXPECT_EQ(open({"--usage", "0.5", "0.5"}), QRect(485, 215, 470, 630));
}

TEST_F(RadialPanelDesktopTest, ClicksPassThroughAndNothingOutsideTheDiscIsDrawn) {
  QProcess* below = desktop.launch(QStringLiteral(KEY_RECORDER_BIN), {QStringLiteral("below")});
  const QString belowWindow = desktop.findWindow(QStringLiteral("below"));
  ASSERT_FALSE(belowWindow.isEmpty());
  desktop.run("xdotool", {"windowsize", "--sync", belowWindow, "900", "700"});
  desktop.run("xdotool", {"windowmove", "--sync", belowWindow, "270", "100"});
  QTest::qWait(500);
  const QImage before = desktop.screenshot();
  const QRect panel = open({"--hover", "2", "0.5", "0.5"});
  ASSERT_EQ(panel, QRect(485, 215, 470, 470));
  const QImage after = desktop.screenshot();
  EXPECT_EQ(changed(before, after, panel, false), 0) << "outside the disc";
  EXPECT_GT(changed(before, after, panel, true), 1000) << "the ring is drawn";
  below->readAllStandardOutput();
  desktop.click(720, 300);  // on a wedge of the panel
  EXPECT_TRUE(testenv::waitUntil([&] { return below->readAllStandardOutput().contains("click"); }))
      << "the click reached the window under the panel";
}
