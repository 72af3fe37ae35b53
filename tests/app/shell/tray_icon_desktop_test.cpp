// The tray icon docked in a real XEmbed tray host (trayer on Xvfb with openbox): a screen capture
// taken with a panel of ours open (as the cockpit's picker takes its backdrop) leaves the icon
// its window and its place; an icon whose window is hidden and shown again, which the host
// shrinks to a sliver, is logged at that size and docked anew at its usable size. This program
// runs itself on the desktop as the app holding the icon ("capture", "hidden").
#include <gtest/gtest.h>

#include <QApplication>
#include <QPainter>
#include <QPointer>
#include <QProcess>
#include <QRegularExpression>
#include <QSystemTrayIcon>
#include <QWidget>
#include <string>

#include "platform/x11/view/tray_icon_window.h"
#include "screen/capture_service.h"
#include "shell/app_hooks.h"
#include "shell/tray_icon_watch.h"
#include "support/debug_log_lines.h"
#include "support/desktop_session.h"
#include "support/test_env.h"

namespace {

constexpr auto kDocking = std::chrono::seconds(60);

QIcon amberIcon() {
  QPixmap pixmap(22, 22);
  pixmap.fill(QColor(200, 122, 30));
  return QIcon(pixmap);
}

// The host has taken the icon in: its window sits in the panel at the top right of the screen,
// in a place big enough to click.
bool docked(const QSystemTrayIcon& icon) {
  const QRect rect = icon.geometry();
  return rect.x() > 0 && !TrayIconWatch::collapsed(rect.size(), QSize(22, 22));
}

// The window's size as the X server has it ("WxH"), read by xwininfo.
std::string serverSize(const QWidget* window) {
  QProcess info;
  info.start(QStringLiteral("xwininfo"), {QStringLiteral("-id"), QString::number(window->winId())});
  info.waitForFinished(10000);
  const QString text = QString::fromUtf8(info.readAllStandardOutput());
  const auto width = QRegularExpression(QStringLiteral("Width: (\\d+)")).match(text);
  const auto height = QRegularExpression(QStringLiteral("Height: (\\d+)")).match(text);
  return (width.captured(1) + u'x' + height.captured(1)).toStdString();
}

std::string sizeOf(const QRect& rect) { return QStringLiteral("%1x%2").arg(rect.width()).arg(rect.height()).toStdString(); }

// A second icon docked after a change: the host lays it out after it took in what the first
// icon's window did before, so the first one's place is settled once the second is docked.
void dockProbeIcon(QSystemTrayIcon& probe) {
  probe.setIcon(amberIcon());
  probe.show();
  ASSERT_TRUE(testenv::waitUntil([&] { return docked(probe); }, kDocking));
}

class TrayIconChild : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!qEnvironmentVariableIsSet("AMBREL_TRAY_CHILD")) GTEST_SKIP() << "run by TrayIconDesktop";
    ASSERT_TRUE(testenv::waitUntil([] { return QSystemTrayIcon::isSystemTrayAvailable(); }, kDocking));
    // The capture service's window hider, as the app installs it.
    AppHooks::install();
    tray.setIcon(amberIcon());
    tray.show();
    watch = std::make_unique<TrayIconWatch>(&tray);
    window = TrayIconWindow::find();
    ASSERT_TRUE(window) << "no docked icon window";
    ASSERT_TRUE(testenv::waitUntil([&] { return docked(tray); }, kDocking));
    // The host may size the icon more than once as it takes it in. The probe goes again, so that
    // the one icon window left is this icon's.
    {
      QSystemTrayIcon settled;
      dockProbeIcon(settled);
      if (HasFatalFailure()) return;
    }
    place = tray.geometry();
  }

  QSystemTrayIcon tray;
  std::unique_ptr<TrayIconWatch> watch;
  QPointer<QWidget> window;
  QRect place;
};

TEST_F(TrayIconChild, Capture) {
  QWidget panel(nullptr, Qt::Tool | Qt::FramelessWindowHint);
  panel.setGeometry(200, 200, 300, 200);
  panel.show();
  ASSERT_TRUE(testenv::waitUntil([&] { return panel.isVisible() && panel.windowHandle()->isExposed(); }));
  std::optional<std::optional<QImage>> still;
  CaptureService::captureScreen({}, [&](std::optional<QImage> image) { still = image; });
  ASSERT_TRUE(testenv::waitUntil([&] { return still.has_value(); }));
  ASSERT_TRUE(*still);
  EXPECT_TRUE(panel.isVisible());  // the hider did hide and restore our windows
  QSystemTrayIcon probe;
  dockProbeIcon(probe);
  ASSERT_TRUE(window) << "the icon was docked anew";
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(sizeOf(tray.geometry()), sizeOf(place));
  EXPECT_EQ(serverSize(window), sizeOf(place));
  EXPECT_TRUE(debuglog::events(QStringLiteral("tray_icon_docked_again")).isEmpty()) << debuglog::text().toStdString();
}

TEST_F(TrayIconChild, Hidden) {
  // What a caller that hides and shows every top-level window of the app does to the icon.
  window->hide();
  window->show();
  ASSERT_TRUE(testenv::waitUntil([] { return !debuglog::events(QStringLiteral("tray_icon_docked_again")).isEmpty(); },
                                 kDocking))
      << "host size " << serverSize(window) << "\n" << debuglog::text().toStdString();
  QWidget* fresh = nullptr;
  EXPECT_TRUE(testenv::waitUntil(
      [&] {
        fresh = TrayIconWindow::find();
        return fresh && fresh != window && fresh->isVisible() && docked(tray) &&
               serverSize(fresh) == sizeOf(tray.geometry());
      },
      kDocking))
      << debuglog::text().toStdString();
  // The log names the sliver and then the usable place.
  const QStringList lines = debuglog::events(QStringLiteral("tray_icon_geometry"));
  const QRegularExpression rect(QStringLiteral("rect=\"(-?\\d+),(-?\\d+),(\\d+),(\\d+)\" visible=\"yes\""));
  int sliver = -1;
  int usableAfter = -1;
  for (int index = 0; index < lines.size(); ++index) {
    const auto match = rect.match(lines[index]);
    if (!match.hasMatch()) continue;
    const QSize size(match.captured(3).toInt(), match.captured(4).toInt());
    if (TrayIconWatch::collapsed(size, QSize(22, 22)) && sliver < 0) sliver = index;
    if (sliver >= 0 && !TrayIconWatch::collapsed(size, QSize(22, 22)) && match.captured(1).toInt() > 0)
      usableAfter = index;
  }
  EXPECT_GE(sliver, 0) << lines.join(u'\n').toStdString();
  EXPECT_GT(usableAfter, sliver) << lines.join(u'\n').toStdString();
}

class TrayIconDesktop : public ::testing::Test {
 protected:
  void SetUp() override {
    const QString why = desktop.start();
    if (!why.isEmpty()) GTEST_SKIP() << why.toStdString();
    desktop.launch(QStringLiteral("trayer"), {"--edge", "top", "--align", "right", "--widthtype", "request",
                                              "--height", "22", "--SetDockType", "true"});
  }
  // The child test `name` on the desktop, run to its end.
  void runChild(const QString& name) {
    QProcess child;
    QProcessEnvironment env = desktop.environment();
    env.insert(QStringLiteral("AMBREL_TRAY_CHILD"), QStringLiteral("1"));
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=TrayIconChild.") + name});
    ASSERT_TRUE(child.waitForFinished(180000)) << desktop.describe().toStdString();
    const QString output = QString::fromUtf8(child.readAllStandardOutput() + child.readAllStandardError());
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains(QStringLiteral("[  PASSED  ] 1 test"))) << output.toStdString();
  }

  overlaytest::DesktopSession desktop;
};

}  // namespace

TEST_F(TrayIconDesktop, ACaptureLeavesTheDockedIconItsWindowAndPlace) { runChild(QStringLiteral("Capture")); }

TEST_F(TrayIconDesktop, AnIconTheHostShrankIsLoggedAndDockedAgain) { runChild(QStringLiteral("Hidden")); }
