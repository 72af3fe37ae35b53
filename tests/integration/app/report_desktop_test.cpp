// The report over what the running app recorded: the real ambrel on a private X desktop, the
// cockpit opened from the tray menu and kept focused, closed with both Ctrl keys, the app quit
// from the menu; then report-probe reads only the activity log the app wrote.
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QRegularExpression>
#include <QTest>

#include "support/desktop_session.h"
#include "support/test_env.h"

namespace {

using overlaytest::DesktopSession;

constexpr auto kReportDeadline = std::chrono::seconds(60);

QString debugLogText() {
  QFile file(QDir::homePath() + QStringLiteral("/.ambrel/logs/debug.log"));
  return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// The last "menu_shown" line's centre of the named control.
QPoint menuControl(const QString& name) {
  const QStringList lines = debugLogText().split(QLatin1Char('\n'));
  for (auto it = lines.crbegin(); it != lines.crend(); ++it)
    if (it->contains(QStringLiteral(" menu_shown "))) {
      const QRegularExpression pattern(QLatin1Char(' ') + name + QStringLiteral("=\"(\\d+),(\\d+)\""));
      const QRegularExpressionMatch match = pattern.match(*it);
      if (match.hasMatch()) return {match.captured(1).toInt(), match.captured(2).toInt()};
    }
  return {-1, -1};
}

int menuShownCount() { return static_cast<int>(debugLogText().count(QStringLiteral(" menu_shown "))); }

QByteArray activityLog() {
  QByteArray all;
  for (const QFileInfo& file : QDir(QDir::homePath() + QStringLiteral("/.ambrel/activity")).entryInfoList({"*.jsonl"}, QDir::Files, QDir::Name)) {
    QFile f(file.filePath());
    if (f.open(QIODevice::ReadOnly)) all += f.readAll();
  }
  return all;
}

double probeFigure(const QByteArray& output, const char* name) {
  const QRegularExpression pattern(QStringLiteral(" %1 ([0-9.e+-]+)").arg(QLatin1String(name)));
  const QRegularExpressionMatch match = pattern.match(QString::fromUtf8(output));
  return match.hasMatch() ? match.captured(1).toDouble() : -1;
}

TEST(ReportDesktop, TheProbeMeasuresTheCockpitTimeTheAppRecorded) {
  DesktopSession desktop;
  const QString failure = desktop.start();
  if (!failure.isEmpty()) GTEST_SKIP() << failure.toStdString();
  desktop.launch(QStringLiteral("trayer"), {"--edge", "top", "--align", "right", "--widthtype", "request", "--height",
                                            "32", "--SetDockType", "true", "--expand", "true"});
  QProcessEnvironment env = desktop.environment();
  env.insert(QStringLiteral("HOME"), QDir::homePath());
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
  env.remove(QStringLiteral("AMBREL_TEST_HOST"));
  {
    // Each opening of the menu polls usage: with the vendor off no consent question opens over it.
    QSettings stored(QDir::homePath() + QStringLiteral("/.config/Ambrel/ambrel.conf"), QSettings::IniFormat);
    stored.setValue(QStringLiteral("usageClaudeEnabled"), QStringLiteral("false"));
  }
  QProcess app;
  app.setProcessEnvironment(env);
  app.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  app.start(testenv::binary(QStringLiteral("ambrel")), {});
  ASSERT_TRUE(app.waitForStarted(30000));
  auto stopApp = qScopeGuard([&app] {
    if (app.state() != QProcess::NotRunning) {
      app.terminate();
      if (!app.waitForFinished(10000)) app.kill();
    }
  });

  std::vector<QPoint> icon;
  ASSERT_TRUE(testenv::waitUntil(
      [&] {
        icon = overlaytest::colorBands(desktop.screenshot(), QRect(880, 0, 400, 40), QColor(200, 122, 30), 30, 4);
        return !icon.empty();
      },
      kReportDeadline));
  const auto openMenu = [&] {
    const int before = menuShownCount();
    desktop.click(icon.front().x(), icon.front().y());
    return testenv::waitUntil([&] { return menuShownCount() > before; }, kReportDeadline);
  };

  // The cockpit from the menu; its focus is timed by the X server's own focus.
  ASSERT_TRUE(openMenu()) << debugLogText().toStdString();
  const QPoint cockpit = menuControl(QStringLiteral("cockpitButton"));
  ASSERT_GE(cockpit.x(), 0);
  QElapsedTimer opened;
  opened.start();
  desktop.click(cockpit.x(), cockpit.y());
  const QString window = desktop.findWindow(QStringLiteral("Cockpit"));
  ASSERT_FALSE(window.isEmpty());
  ASSERT_TRUE(testenv::waitUntil([&] { return desktop.focusedWindow() == window; }, kReportDeadline));
  QElapsedTimer focused;
  focused.start();
  QTest::qWait(20'000);  // the user keeps working in the cockpit for 20 s

  // Both Ctrl keys together close it.
  desktop.run(QStringLiteral("xdotool"), {"keydown", "Control_L", "keydown", "Control_R", "keyup", "Control_R", "keyup", "Control_L"});
  ASSERT_TRUE(testenv::waitUntil([&] { return desktop.focusedWindow() != window; }, kReportDeadline));
  const double focusedSeconds = focused.elapsed() / 1000.0;
  const double openSeconds = opened.elapsed() / 1000.0;
  ASSERT_TRUE(testenv::waitUntil([] { return activityLog().contains("\"st\":\"closed\""); }, kReportDeadline))
      << activityLog().toStdString();

  ASSERT_TRUE(openMenu());
  const QPoint quit = menuControl(QStringLiteral("quit"));
  desktop.click(quit.x(), quit.y());
  ASSERT_TRUE(app.waitForFinished(60000));

  const auto probe = [&] {
    QProcess run;
    run.setProcessEnvironment(env);
    run.start(testenv::binary(QStringLiteral("report-probe")), {"--preset", "today"});
    run.waitForFinished(120000);
    return run.readAllStandardOutput();
  };
  const QByteArray first = probe();
  EXPECT_NEAR(probeFigure(first, "cockpitFocus"), focusedSeconds, 3) << first.toStdString();
  const double open = probeFigure(first, "cockpitOpen");
  EXPECT_GE(open, probeFigure(first, "cockpitFocus"));
  EXPECT_NEAR(open, openSeconds, 3) << first.toStdString();
  EXPECT_EQ(probe(), first);
}

}  // namespace
