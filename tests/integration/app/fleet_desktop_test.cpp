// The fleet monitor as a user meets it: the real ambrel on a private X desktop with openbox and
// a tray host; the tray menu's switch shows it, xdotool drags it, and a relaunch finds it again;
// the pointer resting on it opens its body and leaving closes it; the menu's orientation turns it.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QTest>
#include <cmath>
#include <memory>
#include <optional>
#include <vector>

#include "support/desktop_session.h"
#include "support/test_env.h"

namespace {

using overlaytest::DesktopSession;

constexpr auto kFleetDeadline = std::chrono::seconds(60);

class FleetDesktop : public ::testing::Test {
 protected:
  void SetUp() override {
    const QString failure = desktop_.start(1280, 800);
    if (!failure.isEmpty()) GTEST_SKIP() << failure.toStdString();
    desktop_.launch(QStringLiteral("trayer"), {"--edge", "top", "--align", "right", "--widthtype", "request",
                                               "--height", "32", "--SetDockType", "true", "--expand", "true",
                                               "--SetPartialStrut", "true"});
    QSettings stored(QDir::homePath() + QStringLiteral("/.config/Ambrel/ambrel.conf"), QSettings::IniFormat);
    stored.setValue(QStringLiteral("usageClaudeEnabled"), false);
  }
  void TearDown() override {
    for (auto& app : apps_)
      if (app->state() != QProcess::NotRunning) {
        app->terminate();
        if (!app->waitForFinished(10000)) app->kill();
        app->waitForFinished(5000);
      }
    // The next test of this process starts from a home without the app's state.
    QDir(QDir::homePath() + QStringLiteral("/.ambrel")).removeRecursively();
    QDir(QDir::homePath() + QStringLiteral("/.config/Ambrel")).removeRecursively();
  }
  QProcess* startApp() {
    QProcessEnvironment env = desktop_.environment();
    env.insert(QStringLiteral("HOME"), QDir::homePath());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.remove(QStringLiteral("AMBREL_TEST_HOST"));
    auto* app = new QProcess;
    app->setProcessEnvironment(env);
    app->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    app->start(testenv::binary(QStringLiteral("ambrel")), {});
    app->waitForStarted(30000);
    apps_.emplace_back(app);
    return app;
  }
  static QStringList logLines() {
    QFile file(QDir::homePath() + QStringLiteral("/.ambrel/logs/debug.log"));
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
  }
  static int eventCount(const QString& name) {
    int count = 0;
    for (const QString& line : logLines())
      if (line.contains(QLatin1Char(' ') + name + QLatin1Char(' ')) || line.endsWith(QLatin1Char(' ') + name)) ++count;
    return count;
  }
  static QString lastEvent(const QString& name) {
    const QStringList lines = logLines();
    for (auto it = lines.crbegin(); it != lines.crend(); ++it)
      if (it->contains(QLatin1Char(' ') + name + QLatin1Char(' '))) return *it;
    return {};
  }
  static QPoint point(const QString& line, const QString& name) {
    const QRegularExpression pattern(QLatin1Char(' ') + QRegularExpression::escape(name) + QStringLiteral("=\"(-?\\d+),(-?\\d+)\""));
    const QRegularExpressionMatch match = pattern.match(line);
    return match.hasMatch() ? QPoint(match.captured(1).toInt(), match.captured(2).toInt()) : QPoint(-1, -1);
  }
  static QJsonObject cockpitFile() {
    QFile file(QDir::homePath() + QStringLiteral("/.ambrel/cockpit.json"));
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QJsonDocument::fromJson(file.readAll()).object();
  }
  QPoint trayIcon() const { return overlaytest::trayIconCentre(desktop_, kFleetDeadline); }
  // Opens the menu (past the login question of a first click) and returns its menu_shown line.
  QString openMenu() {
    const QPoint icon = trayIcon();
    for (int attempt = 0; attempt < 3 && icon.x() >= 0; ++attempt) {
      const int before = eventCount(QStringLiteral("menu_shown"));
      desktop_.click(icon.x(), icon.y());
      if (testenv::waitUntil([&] { return eventCount(QStringLiteral("menu_shown")) > before; }, std::chrono::seconds(10)))
        return lastEvent(QStringLiteral("menu_shown"));
      desktop_.run(QStringLiteral("xdotool"), {"key", "Escape"});  // the login question, answered "Not Now"
    }
    return {};
  }
  std::optional<QRect> monitorWindow() const {
    const QString window = desktop_.findWindow(QStringLiteral("Fleet Monitor"));
    if (window.isEmpty()) return std::nullopt;
    window_ = window;
    return desktop_.geometry(window);
  }

  // For a failure's message: the pointer, the monitor's window and every window of the desktop.
  std::string whereThingsAre() const {
    return (desktop_.run(QStringLiteral("xdotool"), {"getmouselocation"}) + QStringLiteral("\nmonitor window ") + window_ +
            QLatin1Char('\n') + desktop_.describe())
        .toStdString();
  }

  DesktopSession desktop_;
  std::vector<std::unique_ptr<QProcess>> apps_;
  mutable QString window_;
};

TEST_F(FleetDesktop, TheMenuShowsItAtTheLeftEdgeWithoutTheFocusAndADragIsKeptAcrossARelaunch) {
  QProcess* app = startApp();
  ASSERT_TRUE(testenv::waitUntil([] { return eventCount(QStringLiteral("container_ready")) == 1; }, kFleetDeadline));
  const QString shown = openMenu();
  ASSERT_FALSE(shown.isEmpty()) << desktop_.describe().toStdString();
  const QPoint toggle = point(shown, QStringLiteral("showFleetMonitor"));
  ASSERT_GE(toggle.x(), 0) << shown.toStdString();
  const QString focusedBefore = desktop_.focusedWindow();
  desktop_.click(toggle.x(), toggle.y());
  ASSERT_TRUE(testenv::waitUntil([] { return cockpitFile().value(QStringLiteral("fleetMonitorVisible")).toBool(); },
                                 kFleetDeadline));

  const std::optional<QRect> docked = monitorWindow();
  ASSERT_TRUE(docked) << desktop_.describe().toStdString();
  EXPECT_EQ(docked->x(), 12) << "the work area's left edge plus 12";
  EXPECT_EQ(docked->width(), 21 + 2 * 4) << "no cards: the app mark alone, 4 points either side";
  EXPECT_TRUE(desktop_.output(QStringLiteral("xprop"), {"-id", window_, "_NET_WM_DESKTOP"}).contains("4294967295"))
      << "on every desktop";
  EXPECT_EQ(desktop_.focusedWindow(), focusedBefore) << "showing it took no focus";

  // The menu stays open after a switch and holds the pointer: closed first.
  const int hiddenBefore = eventCount(QStringLiteral("menu_hidden"));
  ASSERT_TRUE(testenv::waitUntil([&] {
    desktop_.run(QStringLiteral("xdotool"), {"key", "Escape"});
    return testenv::waitUntil([&] { return eventCount(QStringLiteral("menu_hidden")) > hiddenBefore; }, std::chrono::seconds(5));
  }, kFleetDeadline)) << "the menu closes on Escape";
  // A drag of the spine, 300 points right and 200 down in ten steps. The window manager moves the
  // window from the point the app hands it the move, so on a busy machine that is late the spine
  // travels less than the pointer: dragged again from where it lies, as a person would, until it
  // is well away from the edge. The file is written some time after the release.
  const auto dragSpine = [&](const QRect& from) {
    const QPoint grip = from.center();
    desktop_.run(QStringLiteral("xdotool"), {"mousemove", QString::number(grip.x()), QString::number(grip.y()), "mousedown", "1"});
    for (int step = 1; step <= 10; ++step) {
      desktop_.run(QStringLiteral("xdotool"), {"mousemove", QString::number(grip.x() + 30 * step), QString::number(grip.y() + 20 * step)});
      QTest::qWait(50);
    }
    desktop_.run(QStringLiteral("xdotool"), {"mouseup", "1"});
  };
  const auto storedX = [] {
    const QJsonArray frame = cockpitFile().value(QStringLiteral("fleetMonitorFrame")).toArray();
    return frame.size() == 4 ? std::optional<double>(frame[0].toDouble()) : std::nullopt;
  };
  std::optional<QRect> dropped;
  ASSERT_TRUE(testenv::waitUntil([&] {
    const std::optional<QRect> lying = desktop_.geometry(window_);
    if (!lying) return false;
    if (lying->x() <= docked->x() + 200) {
      // Hover holds the body open while the pointer rests on the spine: the pointer goes away
      // first, so that the grip is the spine's again.
      if (lying->size() != docked->size()) {
        desktop_.run(QStringLiteral("xdotool"), {"mousemove", "1200", "700"});
        return false;
      }
      dragSpine(*lying);
    }
    return testenv::waitUntil([&] {
      dropped = desktop_.geometry(window_);
      const std::optional<double> x = storedX();
      return dropped && dropped->x() > docked->x() + 200 && x && std::abs(*x - dropped->x()) <= 2;
    }, std::chrono::seconds(15));
  }, kFleetDeadline)) << "the spine dragged away from the edge, and its frame stored: " << (dropped ? dropped->x() : -1) << " "
                      << storedX().value_or(-1) << "\n" << whereThingsAre();
  const QJsonArray frame = cockpitFile().value(QStringLiteral("fleetMonitorFrame")).toArray();
  ASSERT_EQ(frame.size(), 4);
  EXPECT_NEAR(frame[0].toDouble(), dropped->x(), 2);

  // Quit from the menu and launch again: the spine is where it was dropped.
  const QString again = openMenu();
  const QPoint quit = point(again, QStringLiteral("quit"));
  ASSERT_GE(quit.x(), 0) << again.toStdString();
  desktop_.click(quit.x(), quit.y());
  ASSERT_TRUE(app->waitForFinished(60000));
  startApp();
  ASSERT_TRUE(testenv::waitUntil([] { return eventCount(QStringLiteral("container_ready")) == 2; }, kFleetDeadline));
  std::optional<QRect> back;
  ASSERT_TRUE(testenv::waitUntil([&] {
    back = monitorWindow();
    return back.has_value();
  }, kFleetDeadline));
  // The spine is back where it was stored (the y-up frame on this 800-point-high screen); the
  // body that hover opened during the drag is closed now.
  EXPECT_NEAR(back->x(), frame[0].toDouble(), 2);
  EXPECT_NEAR(back->y(), 800 - frame[1].toDouble() - frame[3].toDouble(), 2);
  EXPECT_EQ(back->size(), QSize(int(frame[2].toDouble()), int(frame[3].toDouble())));
}

// Shown from the start: the pointer on the spine opens the body beside it, leaving closes it
// again, and the menu's orientation popup turns the spine across at the same left edge.
TEST_F(FleetDesktop, HoverOpensTheBodyAndTheOrientationTurnsTheSpine) {
  QDir().mkpath(QDir::homePath() + QStringLiteral("/.ambrel"));
  QFile stored(QDir::homePath() + QStringLiteral("/.ambrel/cockpit.json"));
  ASSERT_TRUE(stored.open(QIODevice::WriteOnly));
  stored.write(R"({"fleetMonitorVisible": true})");
  stored.close();
  startApp();
  ASSERT_TRUE(testenv::waitUntil([] { return eventCount(QStringLiteral("container_ready")) == 1; }, kFleetDeadline));
  std::optional<QRect> docked;
  ASSERT_TRUE(testenv::waitUntil([&] {
    docked = monitorWindow();
    return docked.has_value();
  }, kFleetDeadline)) << desktop_.describe().toStdString();
  EXPECT_EQ(docked->x(), 12);
  EXPECT_GT(docked->height(), docked->width()) << "an upright spine";

  // The pointer onto the spine; moved off and on again every 10 s, as a person would, when the
  // spine had just been mapped and a busy machine let the entry go by.
  // At the spine where it lies now: the app may still be placing it when it is first found.
  const auto pointAtSpine = [&] {
    const QPoint at = desktop_.geometry(window_).value_or(*docked).center();
    desktop_.run(QStringLiteral("xdotool"), {"mousemove", "900", "600"});
    desktop_.run(QStringLiteral("xdotool"), {"mousemove", QString::number(at.x()), QString::number(at.y())});
    return std::chrono::steady_clock::now();
  };
  auto pointed = pointAtSpine();
  std::optional<QRect> open;
  ASSERT_TRUE(testenv::waitUntil([&] {
    open = desktop_.geometry(window_);
    if (open && open->width() > docked->width() + 100) return true;
    if (std::chrono::steady_clock::now() - pointed > std::chrono::seconds(10)) pointed = pointAtSpine();
    return false;
  }, kFleetDeadline)) << "the body opens beside the spine: " << (open ? open->width() : -1) << "\n" << whereThingsAre();
  EXPECT_EQ(open->x(), docked->x()) << "it opens to the right of a spine docked at the left";
  desktop_.run(QStringLiteral("xdotool"), {"mousemove", "900", "600"});
  std::optional<QRect> closed;
  EXPECT_TRUE(testenv::waitUntil([&] {
    closed = desktop_.geometry(window_);
    return closed && closed->size() == docked->size();
  }, kFleetDeadline)) << "closed again after the pointer left: " << (closed ? closed->width() : -1);

  const QString shown = openMenu();
  const QPoint popup = point(shown, QStringLiteral("fleetOrientation"));
  ASSERT_GE(popup.x(), 0) << shown.toStdString();
  const auto shownWindows = [this] {
    return desktop_.run(QStringLiteral("xdotool"), {"search", "--onlyvisible", "--classname", "ambrel"})
        .split(QLatin1Char('\n'), Qt::SkipEmptyParts)
        .size();
  };
  const qsizetype before = shownWindows();
  desktop_.click(popup.x(), popup.y());
  ASSERT_TRUE(testenv::waitUntil([&] { return shownWindows() > before; }, kFleetDeadline)) << "the popup's list";
  desktop_.run(QStringLiteral("xdotool"), {"key", "Down", "Return"});
  ASSERT_TRUE(testenv::waitUntil([] {
    return cockpitFile().value(QStringLiteral("fleetMonitorOrientation")).toString() == QStringLiteral("horizontal");
  }, kFleetDeadline)) << "the popup set Horizontal";
  desktop_.run(QStringLiteral("xdotool"), {"key", "Escape"});
  std::optional<QRect> turned;
  EXPECT_TRUE(testenv::waitUntil([&] {
    turned = desktop_.geometry(window_);
    return turned && turned->width() > turned->height() && turned->x() == docked->x();
  }, kFleetDeadline)) << "a spine across at the same left edge: "
                      << (turned ? QStringLiteral("%1,%2 %3x%4").arg(turned->x()).arg(turned->y()).arg(turned->width())
                                       .arg(turned->height()).toStdString() : std::string("none"));
}

}  // namespace
