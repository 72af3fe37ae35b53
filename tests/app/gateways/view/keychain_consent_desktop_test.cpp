// The keychain consent alert asked while one of the app's always-on-top floating panels is up, on
// a private X desktop under openbox: the alert opens above the panel, as the window manager stacks
// it and as it shows on screen, takes the keyboard, and Return answers with its default, Allow.
#include <gtest/gtest.h>

#include <QMap>
#include <QProcess>
#include <QRegularExpression>

#include "support/desktop_session.h"
#include "support/test_env.h"

namespace {

class KeychainConsentDesktopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const QString why = desktop.start(1280, 800);
    if (!why.isEmpty()) GTEST_SKIP() << why.toStdString();
    QProcessEnvironment env;
    env.insert("QT_QPA_PLATFORM", "xcb");
    env.insert("HOME", testenv::home());
    client = desktop.launch(testenv::binary("consent_over_panel_client"), {}, env);
    panel = desktop.findWindow("Usage Like Panel");
    ASSERT_FALSE(panel.isEmpty()) << desktop.describe().toStdString();
    ASSERT_TRUE(said("panel shown")) << desktop.describe().toStdString();
  }
  bool said(const QString& line) {
    return testenv::waitUntil([&] {
      output += QString::fromUtf8(client->readAllStandardOutput());
      return output.split('\n').contains(line);
    }, testenv::kSlowWait);
  }
  // The managed windows bottom to top, as decimal ids like xdotool's.
  QStringList stacking() const {
    QStringList ids;
    const QString list = desktop.run("xprop", {"-root", "_NET_CLIENT_LIST_STACKING"});
    static const QRegularExpression hex(QStringLiteral("0x[0-9a-fA-F]+"));
    for (const QRegularExpressionMatch& m : hex.globalMatch(list)) ids << QString::number(m.captured().toULongLong(nullptr, 16));
    return ids;
  }
  // Where the window's own area is on the screen. xwininfo's absolute corner, not xdotool's,
  // which counts the title bar of a framed window twice.
  QRect onScreen(const QString& window) const {
    QMap<QString, int> values;
    for (const QString& line : desktop.run("xwininfo", {"-id", window}).split('\n'))
      values.insert(line.section(':', 0, 0).trimmed(), line.section(':', 1).trimmed().toInt());
    return QRect(values.value("Absolute upper-left X"), values.value("Absolute upper-left Y"), values.value("Width"),
                 values.value("Height"));
  }
  int magentaPixels(const QRect& area) const {
    const QImage shot = desktop.screenshot();
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
      for (int x = area.left(); x <= area.right(); ++x)
        if (shot.valid(x, y) && shot.pixelColor(x, y) == QColor(255, 0, 255)) ++count;
    return count;
  }

  overlaytest::DesktopSession desktop;
  QProcess* client = nullptr;
  QString panel;
  QString output;
};

TEST_F(KeychainConsentDesktopTest, AlertOpensAbovePanelActiveAndReturnAllows) {
  const QRect panelRect = onScreen(panel);
  client->write("ask\n");
  client->waitForBytesWritten(10000);
  const QString alert = desktop.findWindow("Allow Ambrel to read your Claude Code login");  // titled with its question
  ASSERT_FALSE(alert.isEmpty()) << desktop.describe().toStdString();
  const QRect alertRect = onScreen(alert);
  // The alert opens over the panel's area: otherwise being above it would show nothing.
  ASSERT_TRUE(panelRect.intersects(alertRect)) << "panel " << panelRect.x() << ',' << panelRect.y()
                                                 << " alert " << alertRect.x() << ',' << alertRect.y();

  QStringList order;
  const bool above = testenv::waitUntil([&] {
    order = stacking();
    return order.contains(panel) && order.indexOf(alert) > order.indexOf(panel);
  }, testenv::kSlowWait);
  EXPECT_TRUE(above) << "stacking " << order.join(' ').toStdString() << ", panel " << panel.toStdString()
                     << ", alert " << alert.toStdString();
  // What the screen shows: none of the panel's magenta inside the alert once it has painted and
  // settled (a message box sizes itself again once shown, so its rectangle is read each time).
  int covered = -1;
  QRect inside;
  EXPECT_TRUE(testenv::waitUntil([&] {
    inside = onScreen(alert).intersected(panelRect).adjusted(4, 4, -4, -4);
    return !inside.isEmpty() && (covered = magentaPixels(inside)) == 0;
  }, testenv::kSlowWait)) << covered << " panel pixels inside the alert at " << inside.x() << ',' << inside.y() << ' '
                          << inside.width() << 'x' << inside.height();
  EXPECT_TRUE(testenv::waitUntil([&] { return desktop.focusedWindow() == alert; }, testenv::kSlowWait))
      << "focused " << desktop.focusedWindow().toStdString();

  desktop.run("xdotool", {"key", "Return"});
  EXPECT_TRUE(said("answer granted")) << output.toStdString();
}

}  // namespace
