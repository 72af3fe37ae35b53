#include "workbench_desktop_rig.h"

#include <QDir>
#include <QPoint>
#include <QProcess>
#include <QSettings>

#include "support/debug_log_lines.h"
#include "support/test_env.h"

void WorkbenchDesktopRig::SetUp() {
  const QString failure = desktop_.start(1600, 900);
  if (!failure.isEmpty()) GTEST_SKIP() << failure.toStdString();
  desktop_.launch(QStringLiteral("trayer"), {"--edge", "top", "--align", "right", "--widthtype", "request", "--height",
                                             "32", "--SetDockType", "true", "--expand", "true"});
  QSettings settings(settingsPath(), QSettings::IniFormat);
  // Each opening of the menu polls usage: with the vendor off no consent question opens over it.
  settings.setValue(QStringLiteral("usageClaudeEnabled"), QStringLiteral("false"));
  addSettings(settings);
}

void WorkbenchDesktopRig::TearDown() { app_.stop(); }

QString WorkbenchDesktopRig::settingsPath() { return QDir::homePath() + QStringLiteral("/.config/Ambrel/ambrel.conf"); }

QString WorkbenchDesktopRig::openTrayMenu(std::chrono::seconds deadline) {
  const QPoint icon = overlaytest::trayIconCentre(desktop_, deadline);
  if (icon.x() < 0) {
    ADD_FAILURE() << "no tray icon on the panel: " << desktop_.describe().toStdString();
    return {};
  }
  const QString event = QStringLiteral("menu_shown");
  const qsizetype before = debuglog::events(event).size();
  auto lastClick = std::chrono::steady_clock::now();
  desktop_.click(icon.x(), icon.y());
  const bool shown = testenv::waitUntil(
      [&] {
        if (debuglog::events(event).size() > before) return true;
        if (std::chrono::steady_clock::now() - lastClick > std::chrono::seconds(10)) {
          desktop_.click(icon.x(), icon.y());
          lastClick = std::chrono::steady_clock::now();
        }
        return false;
      },
      deadline);
  if (!shown) {
    ADD_FAILURE() << "the tray menu did not open: " << desktop_.describe().toStdString();
    return {};
  }
  return debuglog::events(event).last();
}

QRect WorkbenchDesktopRig::navigatorRow(const QString& name, std::chrono::seconds deadline) {
  QRect row;
  testenv::waitUntil(
      [&] {
        const QStringList lines = debuglog::events(QStringLiteral("navigator_rows"));
        row = lines.isEmpty() ? QRect() : debuglog::rect(debuglog::field(lines.last(), name));
        return row.isValid();
      },
      deadline);
  return row;
}

QRect WorkbenchDesktopRig::cardRow(const QString& title, std::chrono::seconds deadline) {
  QRect row;
  testenv::waitUntil(
      [&] {
        const QStringList lines = debuglog::events(QStringLiteral("navigator_rows"));
        const QString rows = lines.isEmpty() ? QString() : lines.last();
        for (int i = 0; !debuglog::field(rows, QStringLiteral("card%1-title").arg(i)).isEmpty(); ++i)
          if (debuglog::field(rows, QStringLiteral("card%1-title").arg(i)) == title)
            row = debuglog::rect(debuglog::field(rows, QStringLiteral("card%1").arg(i)));
        return row.isValid();
      },
      deadline);
  return row;
}

bool WorkbenchDesktopRig::chooseFromRowMenu(const QString& rowName, const QString& key, std::chrono::seconds deadline) {
  for (int attempt = 0; attempt < 5; ++attempt) {
    const QRect row = navigatorRow(rowName, deadline);
    if (!row.isValid()) return false;
    const QPoint centre = row.center();
    const qsizetype seen = debuglog::events(QStringLiteral("navigator_menu")).size();
    desktop_.run("xdotool", {"mousemove", QString::number(centre.x()), QString::number(centre.y()), "click", "3"});
    QString menu;
    testenv::waitUntil(
        [&] {
          const QStringList lines = debuglog::events(QStringLiteral("navigator_menu"));
          if (lines.size() > seen) menu = lines.last();
          return !menu.isEmpty();
        },
        deadline);
    if (menu.isEmpty()) return false;
    // A menu without the entry is another row's: the click landed on a row laid out there since.
    const QPoint entry = debuglog::point(debuglog::field(menu, key));
    if (entry.x() < 0 || navigatorRow(rowName, deadline) != row) {
      desktop_.run("xdotool", {"key", "Escape"});
      continue;
    }
    desktop_.click(entry.x(), entry.y());
    return true;
  }
  return false;
}

namespace workbenchrig {

namespace {

QStringList withIdentity(const QString& folder, const QStringList& arguments) {
  return QStringList{"-c", "user.name=Desk", "-c", "user.email=desk@example.invalid", "-C", folder} + arguments;
}

}  // namespace

QString gitOutput(const QString& folder, const QStringList& arguments) {
  QProcess git;
  git.setProcessChannelMode(QProcess::MergedChannels);
  git.start(QStringLiteral("/usr/bin/git"), withIdentity(folder, arguments));
  git.waitForFinished(60000);
  return QString::fromUtf8(git.readAll());
}

bool gitSucceeds(const QString& folder, const QStringList& arguments) {
  QProcess git;
  git.start(QStringLiteral("git"), withIdentity(folder, arguments));
  return git.waitForFinished(60000) && git.exitCode() == 0;
}

}  // namespace workbenchrig
