#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <cmath>
#include <ostream>

#include "support/desktop_session.h"
#include "support/test_env.h"

namespace {

// One screen of a desktop cut into two monitors side by side, as the pointer's client sees it: its
// geometry in Qt's logical points, with `scale` root pixels to the point (the origin is the same
// in both).
struct PointerScreen {
  const char* label;
  QString name;
  QRect geometry;
  int scale = 1;
};
void PrintTo(const PointerScreen& screen, std::ostream* out) { *out << screen.label; }

const QList<QRect> kMonitors = {QRect(0, 0, 1280, 800), QRect(1280, 0, 1024, 768)};

// Cursor mode in a client of a two-monitor desktop, over the real X11 layer, with a push button in
// another client under the pointer.
class PointerDesktopTest : public ::testing::TestWithParam<PointerScreen> {
 protected:
  void SetUp() override {
    QString why = desktop.start(2304, 800);
    if (!why.isEmpty()) GTEST_SKIP() << why.toStdString();
    why = desktop.splitIntoMonitors(kMonitors);
    if (why.contains("not installed")) GTEST_SKIP() << why.toStdString();
    ASSERT_TRUE(why.isEmpty()) << why.toStdString();
  }
  // Sends one command to the driver and returns its answer ("ready <x> <y>").
  QByteArray ask(const QByteArray& command) {
    driver->write(command + '\n');
    return nextLine("ready");
  }
  QByteArray nextLine(const QByteArray& prefix) {
    QByteArray line;
    testenv::waitUntil(
        [&] {
          driverOutput += driver->readAllStandardOutput();
          for (qsizetype end; (end = driverOutput.indexOf('\n')) >= 0;) {
            line = driverOutput.left(end);
            driverOutput.remove(0, end + 1);
            if (line.startsWith(prefix)) return true;
          }
          line.clear();
          return false;
        },
        testenv::kSlowWait);
    return line;
  }
  bool pointerAt(const QPoint& at) {
    const QString location = QStringLiteral("x:%1 y:%2 ").arg(at.x()).arg(at.y());
    return testenv::waitUntil([&] { return desktop.run("xdotool", {"getmouselocation"}).startsWith(location); });
  }

  overlaytest::DesktopSession desktop;
  QProcess* driver = nullptr;
  QByteArray driverOutput;
};

}  // namespace

TEST_P(PointerDesktopTest, TheCursorGlidesAndADwellClicksTheButtonOnceOnTheChosenScreen) {
  const PointerScreen& screen = GetParam();
  const QRect& s = screen.geometry;
  // Points are the screen's own; the cursor and the click land at its origin plus them, in pixels.
  const auto pixel = [&](const QPointF& local) {
    const QPointF at = QPointF(s.topLeft()) + local * screen.scale;
    return QPoint(static_cast<int>(std::lround(at.x())), static_cast<int>(std::lround(at.y())));
  };
  const QPointF centre(s.width() / 2.0, s.height() / 2.0);
  const QPointF moved = centre + QPointF(0.05 * 1.5 * s.width(), 0);
  const QPoint landing = pixel(moved);

  QProcess* button = desktop.launch(testenv::binary(QStringLiteral("click_button")), {QStringLiteral("dwell target")});
  const QString window = desktop.findWindow(QStringLiteral("dwell target"), 30000);
  ASSERT_FALSE(window.isEmpty());
  QProcessEnvironment scaled;
  scaled.insert("QT_SCREEN_SCALE_FACTORS", QStringLiteral("%1=%2").arg(screen.name).arg(screen.scale));
  driver = desktop.launch(testenv::binary(QStringLiteral("pointer_driver")), {QStringLiteral("--screen"), screen.name}, scaled);
  driver->write("start\n");
  const QList<QByteArray> panel = nextLine("panel").split(' ');
  ASSERT_EQ(panel.size(), 5) << "the driver did not start: " << driver->readAllStandardError().toStdString();
  EXPECT_EQ(QRect(panel[1].toInt(), panel[2].toInt(), panel[3].toInt(), panel[4].toInt()), s)
      << "the ring's panel covers the chosen screen";
  EXPECT_TRUE(testenv::waitUntil([&] {
    return desktop.geometry(desktop.findWindow(QStringLiteral("ambrel pointer ring"))) ==
           QRect(s.topLeft(), s.size() * screen.scale);
  })) << "in pixels on the server too";
  ASSERT_EQ(nextLine("ready"), QByteArray("ready ") + QByteArray::number(centre.x()) + ' ' + QByteArray::number(centre.y()));

  // The button covers the screen's centre and the point the hand moves to: a click at either counts.
  const QPoint middle = (pixel(centre) + landing) / 2;
  desktop.run("xdotool", {"windowmove", "--sync", window, QString::number(middle.x() - 200), QString::number(middle.y() - 150)});
  ASSERT_TRUE(testenv::waitUntil([&] {
    const std::optional<QRect> at = desktop.geometry(window);
    return at && at->contains(pixel(centre)) && at->contains(landing);
  })) << "the button is not under the pointer";

  ask("hold 1.0");  // shown from the start: no click
  ask("ok 0.5 0.5");
  ask("ok 0.45 0.5");  // the hand moves to the user's right: so does the pointer
  EXPECT_TRUE(pointerAt(landing)) << desktop.run("xdotool", {"getmouselocation"}).toStdString();
  ask("rest 0.2");
  ask("hold 2.0");
  QByteArray seen;
  EXPECT_TRUE(testenv::waitUntil([&] { return (seen += button->readAllStandardOutput()).contains("clicked"); }));
  // Everything the driver posted has been handled once its next warp has; then a key typed now
  // reaches the button after every click it was going to get.
  ask("mark " + QByteArray::number(s.x() + 5) + ' ' + QByteArray::number(s.y() + 5));
  ASSERT_TRUE(pointerAt(pixel(QPointF(5, 5))));
  desktop.run("xdotool", {"windowactivate", "--sync", window});
  desktop.run("xdotool", {"key", "z"});
  ASSERT_TRUE(testenv::waitUntil([&] { return (seen += button->readAllStandardOutput()).contains("key z"); }));
  EXPECT_EQ(seen.count("clicked"), 1) << seen.toStdString();
  EXPECT_EQ(seen.count("press "), 1) << seen.toStdString();
  const QByteArray press = QByteArray("press ") + QByteArray::number(landing.x()) + ' ' + QByteArray::number(landing.y());
  EXPECT_TRUE(seen.contains(press)) << seen.toStdString() << " vs " << press.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Screens, PointerDesktopTest,
                         ::testing::Values(PointerScreen{"First", QStringLiteral("monitor-0"), kMonitors[0]},
                                           PointerScreen{"Second", QStringLiteral("monitor-1"), kMonitors[1]},
                                           // Qt at twice the size there: 512 × 384 points from 1280, 0.
                                           PointerScreen{"SecondAtTwice", QStringLiteral("monitor-1"),
                                                         QRect(1280, 0, 512, 384), 2}),
                         [](const ::testing::TestParamInfo<PointerScreen>& info) { return std::string(info.param.label); });
