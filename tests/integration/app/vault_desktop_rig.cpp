#include "vault_desktop_rig.h"

#include <QColor>
#include <QDir>
#include <QImage>
#include <QList>
#include <QSettings>
#include <cstdlib>

#include "support/debug_log_lines.h"
#include "support/test_env.h"

void VaultDesktopTest::SetUp() {
  QString why;
  if (!secrets_.start(&why)) GTEST_SKIP() << "no Secret Service: " << why.toStdString();
  const QString failure = desktop_.start(1600, 1000);
  if (!failure.isEmpty()) GTEST_SKIP() << failure.toStdString();
  // The vault tests type paths, names and passphrases: a key whose release a busy machine sends
  // late must not be typed again by the server's auto-repeat.
  ASSERT_TRUE(desktop_.setKeyRepeat(false));
  desktop_.launch(QStringLiteral("trayer"), {"--edge", "top", "--align", "right", "--widthtype", "request",
                                             "--height", "24", "--SetDockType", "true", "--expand", "true"});
  prepareHome(QDir::homePath());
}

void VaultDesktopTest::TearDown() {
  stopApp();
  secrets_.stop();
}

void VaultDesktopTest::prepareHome(const QString& home) {
  overlaytest::DesktopSession::completeFirstRun(home);
  QSettings settings(home + QStringLiteral("/.config/Ambrel/ambrel.conf"), QSettings::IniFormat);
  settings.setValue(QStringLiteral("usageClaudeEnabled"), QStringLiteral("false"));
}

QProcessEnvironment VaultDesktopTest::appEnvironment() const {
  QProcessEnvironment env = desktop_.environment();  // the private bus's address included
  env.insert(QStringLiteral("HOME"), QDir::homePath());
  env.remove(QStringLiteral("AMBREL_TEST_HOST"));
  return env;
}

void VaultDesktopTest::startApp() {
  app_ = std::make_unique<QProcess>();
  app_->setProcessEnvironment(appEnvironment());
  app_->setProcessChannelMode(QProcess::ForwardedErrorChannel);
  app_->start(testenv::binary(QStringLiteral("ambrel")), {});
  ASSERT_TRUE(app_->waitForStarted(30000));
}

void VaultDesktopTest::stopApp() {
  if (!app_ || app_->state() == QProcess::NotRunning) return;
  app_->terminate();
  if (!app_->waitForFinished(30000)) app_->kill();
  app_->waitForFinished(10000);
}

QString VaultDesktopTest::nextEvent(const QString& name, qsizetype seen, const std::function<bool(const QString&)>& accept) {
  return debuglog::nextEvent(name, seen, accept, kVaultDeskDeadline);
}

QString VaultDesktopTest::nextEventWithin(const QString& name, qsizetype seen, std::chrono::seconds deadline) {
  QString found;
  testenv::waitUntil(
      [&] {
        const QStringList lines = debuglog::events(name);
        if (lines.size() > seen) found = lines.last();
        return !found.isEmpty();
      },
      deadline);
  return found;
}

qsizetype VaultDesktopTest::count(const QString& name) { return debuglog::events(name).size(); }

void VaultDesktopTest::clickAt(const QString& point) const {
  const QPoint at = debuglog::point(point);
  ASSERT_GE(at.x(), 0) << point.toStdString();
  desktop_.click(at.x(), at.y());
}

QString VaultDesktopTest::openTrayMenu() {
  for (int attempt = 0; attempt < 6; ++attempt) {
    const qsizetype before = count(QStringLiteral("menu_shown"));
    desktop_.click(1588, 12);
    const QString shown = nextEventWithin(QStringLiteral("menu_shown"), before, std::chrono::seconds(10));
    if (!shown.isEmpty()) return shown;
    desktop_.run(QStringLiteral("xdotool"), {"key", "Escape"});
  }
  return {};
}

// The cockpit's header buttons sit right of its tabs, each a small patch of the header's button
// fill: the key button is the third. Found a few points above the tabs' centre line, above the
// buttons' symbols.
QPoint VaultDesktopTest::vaultsButton(const QString& tabs) const {
  const QPoint report = debuglog::point(debuglog::field(tabs, QStringLiteral("report")));
  if (report.x() < 0) return {-1, -1};
  const QImage shot = desktop_.screenshot();
  const QColor fill(233, 227, 216);
  for (int y = report.y() - 10; y <= report.y() - 4; ++y) {
    QList<int> centres;
    int runStart = -1;
    for (int x = report.x() + 60; x <= shot.width(); ++x) {
      const QColor c = x < shot.width() ? shot.pixelColor(x, y) : QColor(0, 0, 0);
      const bool inFill = std::abs(c.red() - fill.red()) <= 3 && std::abs(c.green() - fill.green()) <= 3 &&
                          std::abs(c.blue() - fill.blue()) <= 3;
      if (inFill && runStart < 0) runStart = x;
      if (!inFill && runStart >= 0) {
        if (x - runStart >= 12 && x - runStart <= 32) centres.append((runStart + x) / 2);
        runStart = -1;
      }
    }
    if (centres.size() >= 4) return {centres[2], report.y()};
  }
  return {-1, -1};
}

QString VaultDesktopTest::openVaultWindow() {
  const QString menu = openTrayMenu();
  if (menu.isEmpty()) return {};
  const qsizetype tabsSeen = count(QStringLiteral("cockpit_tabs"));
  const qsizetype windows = count(QStringLiteral("vault_window_shown"));
  clickAt(debuglog::field(menu, QStringLiteral("cockpitButton")));
  const QString tabs = nextEvent(QStringLiteral("cockpit_tabs"), tabsSeen);
  if (tabs.isEmpty()) return {};
  QPoint key(-1, -1);
  if (!testenv::waitUntil([&] { return (key = vaultsButton(tabs)).x() >= 0; }, kVaultDeskDeadline)) return {};
  desktop_.click(key.x(), key.y());
  return nextEvent(QStringLiteral("vault_window_shown"), windows);
}

QString VaultDesktopTest::vaultCheckList() const {
  QProcess tool;
  tool.setProcessEnvironment(appEnvironment());
  tool.start(testenv::binary(QStringLiteral("vault-check")), {QStringLiteral("list")});
  if (!tool.waitForFinished(60000)) return QStringLiteral("vault-check did not finish");
  return QString::fromUtf8(tool.readAllStandardOutput());
}

QStringList VaultDesktopTest::keysOf(const QString& id) const {
  QStringList keys;
  bool inside = false;
  for (const QString& line : vaultCheckList().split(QLatin1Char('\n'))) {
    if (!line.startsWith(QLatin1Char(' '))) {
      inside = line.startsWith(id + QLatin1Char(' '));
      continue;
    }
    if (inside) keys.append(line.trimmed().section(QLatin1Char('='), 0, 0));
  }
  return keys;
}

void VaultDesktopTest::newVault(int index) {
  const QString window = debuglog::events(QStringLiteral("vault_window_shown")).value(count(QStringLiteral("vault_window_shown")) - 1);
  ASSERT_FALSE(window.isEmpty());
  const qsizetype menus = count(QStringLiteral("vault_new_menu_shown"));
  clickAt(debuglog::field(window, QStringLiteral("new")));
  ASSERT_FALSE(nextEvent(QStringLiteral("vault_new_menu_shown"), menus).isEmpty());
  QStringList keys{QStringLiteral("key")};
  for (int i = 0; i <= index; ++i) keys.append(QStringLiteral("Down"));
  keys.append(QStringLiteral("Return"));
  desktop_.run(QStringLiteral("xdotool"), keys);
}

QString VaultDesktopTest::newestWindow() {
  return debuglog::events(QStringLiteral("vault_window_shown")).value(count(QStringLiteral("vault_window_shown")) - 1);
}

QString VaultDesktopTest::openFile(const QString& window, const QString& path) {
  const qsizetype dialogs = count(QStringLiteral("vault_file_dialog_shown"));
  const qsizetype sheets = count(QStringLiteral("vault_open_shown"));
  clickAt(debuglog::field(window, QStringLiteral("open")));
  if (nextEvent(QStringLiteral("vault_file_dialog_shown"), dialogs).isEmpty()) return {};
  desktop_.run(QStringLiteral("xdotool"), {"key", "ctrl+a"});
  desktop_.run(QStringLiteral("xdotool"), {"type", "--delay", "10", path});
  // A first Return may only close the dialog's completion list.
  for (int attempt = 0; attempt < 3; ++attempt) {
    desktop_.run(QStringLiteral("xdotool"), {"key", "Return"});
    const QString sheet = nextEventWithin(QStringLiteral("vault_open_shown"), sheets, std::chrono::seconds(10));
    if (!sheet.isEmpty()) return sheet;
  }
  return {};
}

QString VaultDesktopTest::typePassphrase(const QString& sheet, const QString& passphrase) {
  const qsizetype reviews = count(QStringLiteral("vault_open_review"));
  clickAt(debuglog::field(sheet, QStringLiteral("passphrase")));
  desktop_.run(QStringLiteral("xdotool"), {"type", "--delay", "20", passphrase});
  desktop_.run(QStringLiteral("xdotool"), {"key", "Return"});
  return nextEvent(QStringLiteral("vault_open_review"), reviews);
}

QString VaultDesktopTest::startAndReview(const QString& file, const QString& passphrase) {
  startApp();
  const QString window = openVaultWindow();
  const QString sheet = window.isEmpty() ? QString() : openFile(window, file);
  const QString review = sheet.isEmpty() ? QString() : typePassphrase(sheet, passphrase);
  if (review.isEmpty()) ADD_FAILURE() << desktop_.describe().toStdString();
  return review;
}

QString VaultDesktopTest::typeIntoImport(const QStringList& lines) {
  const qsizetype sheets = count(QStringLiteral("env_import_shown"));
  const qsizetype previews = count(QStringLiteral("env_import_preview"));
  clickAt(debuglog::field(newestWindow(), QStringLiteral("import")));
  if (nextEvent(QStringLiteral("env_import_shown"), sheets).isEmpty()) return {};
  for (const QString& line : lines) {
    desktop_.run(QStringLiteral("xdotool"), {"type", "--delay", "20", line});
    desktop_.run(QStringLiteral("xdotool"), {"key", "Return"});
  }
  return nextEvent(QStringLiteral("env_import_preview"), previews, [&](const QString& line) {
    return debuglog::field(line, QStringLiteral("prontas")) == QString::number(lines.size());
  });
}

bool VaultDesktopTest::importLines(const QStringList& lines) {
  const qsizetype imported = count(QStringLiteral("vault_env_imported"));
  const QString preview = typeIntoImport(lines);
  if (preview.isEmpty()) return false;
  clickAt(debuglog::field(preview, QStringLiteral("import")));
  return !nextEvent(QStringLiteral("vault_env_imported"), imported).isEmpty();
}

QString VaultDesktopTest::runTool(const QString& tool, const QStringList& arguments, const QByteArray& input) const {
  QProcess run;
  run.setProcessEnvironment(appEnvironment());
  run.start(testenv::binary(tool), arguments);
  if (!run.waitForStarted(30000)) return {};
  run.write(input);
  run.closeWriteChannel();
  if (!run.waitForFinished(120000) || run.exitCode() != 0) {
    ADD_FAILURE() << tool.toStdString() << " " << arguments.join(' ').toStdString() << ": "
                  << run.readAllStandardError().toStdString() << run.readAllStandardOutput().toStdString();
    return {};
  }
  return QString::fromUtf8(run.readAllStandardOutput());
}
