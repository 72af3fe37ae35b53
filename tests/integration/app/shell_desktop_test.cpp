// The app as a user runs it: the real ambrel on a private X desktop with a window manager and a
// tray host, the real pawlet as the agent's hook, xdotool as the user's hand.
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QTest>
#include <memory>
#include <vector>

#include "support/key_grab_probe.h"
#include "kit/theme.h"
#include "support/desktop_session.h"
#include "support/test_env.h"
#include "support/transcript_files.h"

namespace {

using overlaytest::DesktopSession;

// Generous: the sanitizer build of the app starts slowly on a loaded two-core machine.
constexpr auto kDeadline = std::chrono::seconds(60);
// The keysym of the digit 2 (X11's XK_2).
constexpr xcb_keysym_t kDigitTwoKeysym = 0x32;

class ShellDesktop : public ::testing::Test {
 protected:
  void SetUp() override {
    const QString failure = desktop_.start();
    if (!failure.isEmpty()) GTEST_SKIP() << failure.toStdString();
    // A tray host docked at the top right, as a panel would be.
    desktop_.launch(QStringLiteral("trayer"), {"--edge", "top", "--align", "right", "--widthtype", "request",
                                               "--height", "32", "--SetDockType", "true", "--expand", "true"});
    project_ = QDir::homePath() + QStringLiteral("/projects/demo");
    QDir().mkpath(project_);
  }

  QProcessEnvironment appEnvironment() const {
    QProcessEnvironment env = desktop_.environment();
    env.insert(QStringLiteral("HOME"), QDir::homePath());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.remove(QStringLiteral("AMBREL_TEST_HOST"));
    env.insert(extraEnvironment_);
    return env;
  }

  // The fake agent as the user's `claude`, each of its sessions listening on a messaging socket.
  void installFakeAgent() {
    const QString bin = QDir::homePath() + QStringLiteral("/.local/bin");
    QDir().mkpath(bin);
    ASSERT_TRUE(QFile::copy(testenv::binary(QStringLiteral("fake_claude")), bin + QStringLiteral("/claude")));
    extraEnvironment_.insert(QStringLiteral("FAKE_CLAUDE_SOCKET"), QStringLiteral("1"));
  }
  // A cockpit file restoring these cards: {name, folder, program} ("" program: the agent).
  static void writeCockpit(const QList<QStringList>& cards) {
    QJsonArray slots;
    for (const QStringList& card : cards) {
      QDir().mkpath(card[1]);
      QJsonObject slot{{QStringLiteral("name"), card[0]}, {QStringLiteral("cwd"), card[1]}};
      if (!card[2].isEmpty()) slot[QStringLiteral("program")] = card[2];
      slots.append(slot);
    }
    ASSERT_TRUE(testenv::writeFile(QDir::homePath() + QStringLiteral("/.ambrel/cockpit.json"),
                                   QJsonDocument(QJsonObject{{QStringLiteral("slots"), slots}}).toJson()));
  }
  // The fake agent's files for the session started in `folder` ("<home>/.fake-claude/<pid>"),
  // waiting for it to start; empty when none did.
  static QString agentFiles(const QString& folder) {
    QString found;
    testenv::waitUntil(
        [&] {
          const QDir records(QDir::homePath() + QStringLiteral("/.fake-claude"));
          for (const QString& name : records.entryList({QStringLiteral("*.json")}, QDir::Files)) {
            const QJsonObject record = QJsonDocument::fromJson(testenv::readFile(records.filePath(name))).object();
            if (record.value(QStringLiteral("cwd")).toString() == folder) {
              found = records.filePath(name.chopped(5));
              return true;
            }
          }
          return false;
        },
        kDeadline);
    return found;
  }
  // Wakes a restored card as the user does: a click on its row in the cockpit's navigator.
  void wakeCard(const QString& name) {
    QRect row;
    testenv::waitUntil(
        [&] {
          const QString rows = waitForEvent(QStringLiteral("navigator_rows"));
          for (int index = 0; !field(rows, QStringLiteral("card%1-title").arg(index)).isEmpty(); ++index)
            if (field(rows, QStringLiteral("card%1-title").arg(index)) == name)
              row = rect(field(rows, QStringLiteral("card%1").arg(index)));
          return !row.isEmpty();
        },
        kDeadline);
    ASSERT_FALSE(row.isEmpty()) << debugLog().toStdString();
    desktop_.click(row.center().x(), row.center().y());
  }
  // The card rows' titles of a navigator_rows line, top to bottom.
  static QStringList listedCards(const QString& rows) {
    QStringList titles;
    for (int index = 0; !field(rows, QStringLiteral("card%1-title").arg(index)).isEmpty(); ++index)
      titles.append(field(rows, QStringLiteral("card%1-title").arg(index)));
    return titles;
  }
  // The menu opened by a second launch (`ambrel --show`), as the cockpit window may cover the tray.
  QString showMenu() const {
    const int menus = eventCount(QStringLiteral("menu_shown"));
    QProcess show;
    show.setProcessEnvironment(appEnvironment());
    show.start(testenv::binary(QStringLiteral("ambrel")), {QStringLiteral("--show")});
    show.waitForFinished(60000);
    testenv::waitUntil([&] { return eventCount(QStringLiteral("menu_shown")) > menus; }, kDeadline);
    return eventCount(QStringLiteral("menu_shown")) > menus ? waitForEvent(QStringLiteral("menu_shown")) : QString();
  }
  // Clicks a control of a freshly opened menu: the tray's first, later the one `--show` opens.
  void clickInMenu(const QString& control, bool fromTray) {
    const QPoint at = point(field(fromTray ? openMenu(trayIcon()) : showMenu(), control));
    ASSERT_GE(at.x(), 0) << debugLog().toStdString();
    desktop_.click(at.x(), at.y());
  }
  static bool toastShown(const QString& message) {
    return !waitForEvent(QStringLiteral("toast"), [&](const QString& line) {
              return field(line, QStringLiteral("message")) == message;
            }).isEmpty();
  }

  QProcess* startApp(const QStringList& args = {}) {
    auto* app = new QProcess;
    app->setProcessEnvironment(appEnvironment());
    app->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    app->start(testenv::binary(QStringLiteral("ambrel")), args);
    app->waitForStarted(30000);
    apps_.emplace_back(app);
    return app;
  }

  static QString debugLog() {
    QFile file(QDir::homePath() + QStringLiteral("/.ambrel/logs/debug.log"));
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(file.readAll());
  }
  // The last line of an event, waiting for one that satisfies `accept`.
  static QString waitForEvent(const QString& name, const std::function<bool(const QString&)>& accept = {}) {
    QString found;
    testenv::waitUntil(
        [&] {
          const QStringList lines = debugLog().split(QLatin1Char('\n'));
          for (auto it = lines.crbegin(); it != lines.crend(); ++it)
            if (it->contains(QLatin1Char(' ') + name + QLatin1Char(' ')) || it->endsWith(QLatin1Char(' ') + name))
              if (!accept || accept(*it)) {
                found = *it;
                return true;
              }
          return false;
        },
        kDeadline);
    return found;
  }
  static int eventCount(const QString& name) {
    int count = 0;
    for (const QString& line : debugLog().split(QLatin1Char('\n')))
      if (line.contains(QLatin1Char(' ') + name + QLatin1Char(' ')) || line.endsWith(QLatin1Char(' ') + name)) ++count;
    return count;
  }
  static QRect rect(const QString& text) {
    const QStringList parts = text.split(QLatin1Char(','));
    return parts.size() == 4 ? QRect(parts[0].toInt(), parts[1].toInt(), parts[2].toInt(), parts[3].toInt()) : QRect();
  }
  static QString field(const QString& line, const QString& name) {
    const QRegularExpression pattern(QLatin1Char(' ') + QRegularExpression::escape(name) + QStringLiteral("=\"([^\"]*)\""));
    return pattern.match(line).captured(1);
  }
  static QPoint point(const QString& text) {
    const QStringList parts = text.split(QLatin1Char(','));
    return parts.size() == 2 ? QPoint(parts[0].toInt(), parts[1].toInt()) : QPoint(-1, -1);
  }

  struct Run {
    int exitCode = -1;
    QByteArray out;
  };
  Run runPawlet(const QStringList& args, const QByteArray& input = {}) const {
    QProcess pawlet;
    pawlet.setProcessEnvironment(appEnvironment());
    pawlet.start(testenv::binary(QStringLiteral("pawlet")), args);
    pawlet.write(input);
    pawlet.closeWriteChannel();
    pawlet.waitForFinished(60000);
    return {pawlet.exitStatus() == QProcess::NormalExit ? pawlet.exitCode() : -1, pawlet.readAllStandardOutput()};
  }
  std::unique_ptr<QProcess> askPermission(const QString& command) const {
    QFile fixture(testenv::source(QStringLiteral("tests/helpers/pawlet/fixtures/permission_request_bash.json")));
    fixture.open(QIODevice::ReadOnly);
    QJsonObject event = QJsonDocument::fromJson(fixture.readAll()).object();
    event[QStringLiteral("cwd")] = project_;
    QJsonObject input = event[QStringLiteral("tool_input")].toObject();
    input[QStringLiteral("command")] = command;
    event[QStringLiteral("tool_input")] = input;
    auto pawlet = std::make_unique<QProcess>();
    pawlet->setProcessEnvironment(appEnvironment());
    pawlet->start(testenv::binary(QStringLiteral("pawlet")), {});
    pawlet->write(QJsonDocument(event).toJson(QJsonDocument::Compact));
    pawlet->closeWriteChannel();
    return pawlet;
  }

  void TearDown() override {
    for (auto& app : apps_) {
      if (app->state() != QProcess::NotRunning) {
        app->terminate();
        if (!app->waitForFinished(10000)) app->kill();
        app->waitForFinished(5000);
      }
    }
  }

  // The docked tray icon's centre, waiting for its amber to show at the top right.
  QPoint trayIcon() const { return overlaytest::trayIconCentre(desktop_, kDeadline); }
  // Clicks the tray icon and returns the menu_shown line that follows.
  QString openMenu(const QPoint& icon) {
    const int before = eventCount(QStringLiteral("menu_shown"));
    desktop_.click(icon.x(), icon.y());
    testenv::waitUntil([&] { return eventCount(QStringLiteral("menu_shown")) > before; }, kDeadline);
    return eventCount(QStringLiteral("menu_shown")) > before ? waitForEvent(QStringLiteral("menu_shown")) : QString();
  }
  static QString storedValue(const QString& key) {
    QSettings stored(QDir::homePath() + QStringLiteral("/.config/Ambrel/ambrel.conf"), QSettings::IniFormat);
    return stored.value(key).toString();
  }
  // Whether the open menu's background, just inside its top left corner, is the dark one.
  bool menuLooksDark(const QRect& panel) const {
    const QColor dark = Theme::Colors::background.resolve(ColorScheme::dark);
    return testenv::waitUntil(
        [&] {
          const QColor seen = desktop_.screenshot().pixelColor(panel.topLeft() + QPoint(4, 4));
          return std::abs(seen.red() - dark.red()) <= 6 && std::abs(seen.green() - dark.green()) <= 6 &&
                 std::abs(seen.blue() - dark.blue()) <= 6;
        },
        kDeadline);
  }

  DesktopSession desktop_;
  QString project_;
  QProcessEnvironment extraEnvironment_;
  std::vector<std::unique_ptr<QProcess>> apps_;
};

TEST_F(ShellDesktop, TrayAppIsOneInstanceShowsPendingAndReleasesWhenThePromptIsOff) {
  {
    // The login question a first click asks is another test's: the vendor's usage is off here.
    QSettings stored(QDir::homePath() + QStringLiteral("/.config/Ambrel/ambrel.conf"), QSettings::IniFormat);
    stored.setValue(QStringLiteral("usageClaudeEnabled"), false);
  }
  QProcess* app = startApp();
  ASSERT_FALSE(waitForEvent(QStringLiteral("container_ready")).isEmpty()) << debugLog().toStdString();
  ASSERT_FALSE(waitForEvent(QStringLiteral("tray_shown")).isEmpty()) << debugLog().toStdString();
  // pawlet sits beside the app, so start-up installed it as the agent's hook.
  EXPECT_TRUE(testenv::waitUntil(
      [] {
        QFile settings(QDir::homePath() + QStringLiteral("/.claude/settings.json"));
        return settings.open(QIODevice::ReadOnly) && settings.readAll().contains(testenv::binary(QStringLiteral("pawlet")).toUtf8());
      },
      kDeadline));
  // The icon is docked in the tray at the top right: its amber shows there.
  const QPoint icon = overlaytest::trayIconCentre(desktop_, kDeadline);
  ASSERT_GE(icon.x(), 0) << desktop_.describe().toStdString();
  EXPECT_EQ(runPawlet({"--status"}).exitCode, 0);

  // A click on the icon opens the menu just below it; a second click closes it for good.
  desktop_.click(icon.x(), icon.y());
  const QString opened = waitForEvent(QStringLiteral("menu_shown"));
  ASSERT_FALSE(opened.isEmpty()) << debugLog().toStdString();
  EXPECT_EQ(field(opened, QStringLiteral("pending")), QStringLiteral("No Pending Decisions"));
  const QRect panel = rect(field(opened, QStringLiteral("window")));
  EXPECT_GT(panel.top(), icon.y());
  EXPECT_LT(panel.top(), 80);
  EXPECT_LE(panel.right(), 1280);
  EXPECT_GE(panel.width(), 440);
  desktop_.click(icon.x(), icon.y());
  ASSERT_FALSE(waitForEvent(QStringLiteral("menu_hidden")).isEmpty()) << debugLog().toStdString();
  QElapsedTimer sinceClosed;
  sinceClosed.start();

  // A second launch hands over and exits 0; the first still answers.
  QProcess second;
  second.setProcessEnvironment(appEnvironment());
  second.start(testenv::binary(QStringLiteral("ambrel")), {});
  ASSERT_TRUE(second.waitForFinished(60000));
  EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(second.exitCode(), 0);
  EXPECT_EQ(app->state(), QProcess::Running);
  const Run status = runPawlet({"--status"});
  EXPECT_EQ(status.exitCode, 0);
  EXPECT_EQ(status.out, QByteArray("app ouvindo\n"));
  // The closed menu stayed closed for 1.5 s at least, most of it spent on the second launch.
  QTest::qWait(static_cast<int>(std::max<qint64>(0, 1500 - sinceClosed.elapsed())));
  EXPECT_EQ(eventCount(QStringLiteral("menu_shown")), 1) << debugLog().toStdString();

  // `ambrel --show` opens the menu in the running copy.
  QProcess show;
  show.setProcessEnvironment(appEnvironment());
  show.start(testenv::binary(QStringLiteral("ambrel")), {QStringLiteral("--show")});
  ASSERT_TRUE(show.waitForFinished(60000));
  EXPECT_EQ(show.exitCode(), 0);
  ASSERT_TRUE(testenv::waitUntil([] { return eventCount(QStringLiteral("menu_shown")) == 2; }, kDeadline))
      << debugLog().toStdString();
  const QString shown = waitForEvent(QStringLiteral("menu_shown"));
  EXPECT_EQ(field(shown, QStringLiteral("pending")), QStringLiteral("No Pending Decisions"));

  auto first = askPermission(QStringLiteral("make deploy"));
  auto later = askPermission(QStringLiteral("rm -rf build"));
  EXPECT_FALSE(waitForEvent(QStringLiteral("menu_pending_summary"), [](const QString& line) {
                 return line.contains(QStringLiteral("text=\"2 pending decisions\""));
               }).isEmpty())
      << debugLog().toStdString();

  // The user switches "Show when Pending" off: both requests go back to the agent.
  const QPoint toggle = point(field(shown, QStringLiteral("showWhenPending")));
  ASSERT_GE(toggle.x(), 0) << shown.toStdString();
  desktop_.click(toggle.x(), toggle.y());
  for (auto* pawlet : {first.get(), later.get()}) {
    ASSERT_TRUE(pawlet->waitForFinished(60000)) << debugLog().toStdString();
    EXPECT_EQ(pawlet->exitCode(), 0);
    EXPECT_TRUE(pawlet->readAllStandardOutput().isEmpty());
  }
  EXPECT_FALSE(waitForEvent(QStringLiteral("menu_pending_summary"), [](const QString& line) {
                 return line.contains(QStringLiteral("text=\"No Pending Decisions\""));
               }).isEmpty());
  ASSERT_TRUE(testenv::waitUntil([] {
    QSettings stored(QDir::homePath() + QStringLiteral("/.config/Ambrel/ambrel.conf"), QSettings::IniFormat);
    return stored.value(QStringLiteral("showPromptOverlay")).toString() == QStringLiteral("false");
  }, kDeadline));

  // Quit from the menu ends the app.
  const QPoint quit = point(field(shown, QStringLiteral("quit")));
  desktop_.click(quit.x(), quit.y());
  ASSERT_TRUE(app->waitForFinished(60000));
  EXPECT_EQ(app->exitCode(), 0);
  EXPECT_EQ(runPawlet({"--status"}).exitCode, 1);
}

TEST_F(ShellDesktop, StoredPromptSettingPersistsAcrossLaunches) {
  {
    QSettings stored(QDir::homePath() + QStringLiteral("/.config/Ambrel/ambrel.conf"), QSettings::IniFormat);
    stored.setValue(QStringLiteral("showPromptOverlay"), QStringLiteral("false"));
  }
  startApp();
  ASSERT_FALSE(waitForEvent(QStringLiteral("container_ready")).isEmpty()) << debugLog().toStdString();
  // With the prompt off a request goes straight back to the agent: pawlet prints nothing, and a
  // notice names the kind of request and the project's folder.
  project_ = QDir::homePath() + QStringLiteral("/proj");
  QDir().mkpath(project_);
  auto pawlet = askPermission(QStringLiteral("make deploy"));
  ASSERT_TRUE(pawlet->waitForFinished(60000));
  EXPECT_EQ(pawlet->exitCode(), 0);
  EXPECT_TRUE(pawlet->readAllStandardOutput().isEmpty());
  EXPECT_TRUE(toastShown(QStringLiteral("Claude requests permission in proj — click to show the terminal")))
      << debugLog().toStdString();
}

// The camera's replayed hand holds the radial menu on "Model", then on "Opus": the one agent card
// gets "/model opus" and its carriage return, then a lone carriage return once the model menu is up.
TEST_F(ShellDesktop, TheRadialMenuTypesModelOpusIntoTheAgentCard) {
  {
    QSettings stored(QDir::homePath() + QStringLiteral("/.config/Ambrel/ambrel.conf"), QSettings::IniFormat);
    stored.setValue(QStringLiteral("usageClaudeEnabled"), false);
  }
  installFakeAgent();
  const QString folder = QDir::homePath() + QStringLiteral("/proj/a");
  writeCockpit({{"A", folder, ""}});
  startApp({QStringLiteral("--hand-replay"),
            testenv::source(QStringLiteral("tests/app/interaction/view/fixtures/model_opus_from_the_menu.jsonl"))});
  ASSERT_FALSE(waitForEvent(QStringLiteral("container_ready")).isEmpty()) << debugLog().toStdString();
  clickInMenu(QStringLiteral("cockpitButton"), true);
  wakeCard(QStringLiteral("A"));
  const QString agent = agentFiles(folder);
  ASSERT_FALSE(agent.isEmpty()) << debugLog().toStdString();

  clickInMenu(QStringLiteral("cameraButton"), false);
  const QString input = agent + QStringLiteral(".input");
  QElapsedTimer clock;
  clock.start();
  QByteArray first;
  ASSERT_TRUE(testenv::waitUntil([&] { return (first = testenv::readFile(input)).endsWith("\r"); }, kDeadline))
      << first.toStdString() << debugLog().toStdString();
  const qint64 typed = clock.elapsed();
  EXPECT_EQ(first, QByteArray("/model opus\r")) << "the command and its return, the lone return not yet";
  ASSERT_TRUE(testenv::waitUntil([&] { return testenv::readFile(input).endsWith("/model opus\r\r"); }, kDeadline))
      << testenv::readFile(input).toStdString();
  // The lone return comes on its own, well after the command (the agent needs its menu up first);
  // a busy machine only makes the gap look longer, polling at most a little shorter.
  EXPECT_GE(clock.elapsed() - typed, 300);
  EXPECT_EQ(testenv::readFile(input), QByteArray("/model opus\r\r"));
  EXPECT_TRUE(toastShown(QStringLiteral("→ Model Opus"))) << debugLog().toStdString();
}

// After a relaunch every card sleeps and the navigator lists them all; a click on a row wakes that
// card, and the other sleepers stay listed so that a click on another's row wakes it too.
TEST_F(ShellDesktop, RestoredCardsStayListedWhileTheirRowsWakeThemOneByOne) {
  {
    QSettings stored(QDir::homePath() + QStringLiteral("/.config/Ambrel/ambrel.conf"), QSettings::IniFormat);
    stored.setValue(QStringLiteral("usageClaudeEnabled"), false);
  }
  installFakeAgent();
  const QString proj = QDir::homePath() + QStringLiteral("/proj/");
  writeCockpit({{"A", proj + "a", ""}, {"B", proj + "b", ""}, {"C", proj + "c", ""}});
  startApp();
  ASSERT_FALSE(waitForEvent(QStringLiteral("container_ready")).isEmpty()) << debugLog().toStdString();
  clickInMenu(QStringLiteral("cockpitButton"), true);
  const QStringList all{"A", "B", "C"};
  EXPECT_FALSE(waitForEvent(QStringLiteral("navigator_rows"), [&](const QString& line) {
                 return listedCards(line) == all;
               }).isEmpty())
      << "every card asleep: all listed\n" << debugLog().toStdString();

  const int before = eventCount(QStringLiteral("navigator_rows"));
  wakeCard(QStringLiteral("A"));
  ASSERT_FALSE(agentFiles(proj + "a").isEmpty()) << debugLog().toStdString();
  // The rows as laid out again for the woken card.
  ASSERT_TRUE(testenv::waitUntil([&] { return eventCount(QStringLiteral("navigator_rows")) > before; }, kDeadline));
  EXPECT_EQ(listedCards(waitForEvent(QStringLiteral("navigator_rows"))).join(u','), all.join(u','))
      << debugLog().toStdString();

  wakeCard(QStringLiteral("B"));
  ASSERT_FALSE(agentFiles(proj + "b").isEmpty()) << debugLog().toStdString();
  EXPECT_EQ(listedCards(waitForEvent(QStringLiteral("navigator_rows"))).join(u','), all.join(u','))
      << debugLog().toStdString();
}

// Card A linked downstream to card B through A's output menu: A's agent ends its turn (the Stop
// hook, run by the fake agent with pawlet), and B's agent receives A's last answer as exactly one
// message on its messaging socket.
TEST_F(ShellDesktop, AStopInALinkedCardRelaysItsAnswerToTheDownstreamCardOnce) {
  {
    QSettings stored(QDir::homePath() + QStringLiteral("/.config/Ambrel/ambrel.conf"), QSettings::IniFormat);
    stored.setValue(QStringLiteral("usageClaudeEnabled"), false);
  }
  installFakeAgent();
  extraEnvironment_.insert(QStringLiteral("FAKE_CLAUDE_HOOK"), testenv::binary(QStringLiteral("pawlet")));
  const QString proj = QDir::homePath() + QStringLiteral("/proj/");
  writeCockpit({{"A", proj + "a", ""}, {"B", proj + "b", ""}});
  startApp();
  ASSERT_FALSE(waitForEvent(QStringLiteral("container_ready")).isEmpty()) << debugLog().toStdString();
  clickInMenu(QStringLiteral("cockpitButton"), true);
  wakeCard(QStringLiteral("A"));
  const QString a = agentFiles(proj + "a");
  ASSERT_FALSE(a.isEmpty()) << debugLog().toStdString();
  wakeCard(QStringLiteral("B"));
  const QString b = agentFiles(proj + "b");
  ASSERT_FALSE(b.isEmpty()) << debugLog().toStdString();

  // A in full view again; its output menu lists B alone: Down picks it, Return links A to B.
  // The row is clicked again while a busy machine lets a click go by (B's start still settling).
  const auto linksOfA = [](const QString& line) {
    return field(line, QStringLiteral("name")) == QStringLiteral("A") && !field(line, QStringLiteral("output")).isEmpty();
  };
  QString badges;
  ASSERT_TRUE(testenv::waitUntil([&] {
    const int shown = eventCount(QStringLiteral("card_links"));
    wakeCard(QStringLiteral("A"));
    return testenv::waitUntil([&] {
      const QStringList lines = debugLog().split(QLatin1Char('\n'));
      int seen = 0;
      for (const QString& line : lines)
        if (line.contains(QStringLiteral(" card_links ")) && ++seen > shown && linksOfA(line)) badges = line;
      return !badges.isEmpty();
    }, std::chrono::seconds(10));
  }, kDeadline)) << debugLog().toStdString();
  const QPoint output = point(field(badges, QStringLiteral("output")));
  ASSERT_GE(output.x(), 0) << debugLog().toStdString();
  desktop_.click(output.x(), output.y());
  desktop_.run(QStringLiteral("xdotool"), {"key", "--delay", "150", "Down", "Return"});
  ASSERT_FALSE(waitForEvent(QStringLiteral("card_links"), [&](const QString& line) {
                 return linksOfA(line) && field(line, QStringLiteral("outputs")) == QStringLiteral("1");
               }).isEmpty())
      << debugLog().toStdString();

  // Links relay between cards paired with their live agents: both are, once the app has seen them.
  for (const QString& name : {QStringLiteral("A"), QStringLiteral("B")})
    ASSERT_FALSE(waitForEvent(QStringLiteral("card_links"), [&](const QString& line) {
                   return field(line, QStringLiteral("name")) == name && field(line, QStringLiteral("live")) == "true";
                 }).isEmpty())
        << name.toStdString() << debugLog().toStdString();

  // A's answer in its transcript, where the agent writes it, then the end of its turn typed into A.
  const QString pid = QFileInfo(a).fileName();
  const QJsonObject record = QJsonDocument::fromJson(testenv::readFile(a + QStringLiteral(".json"))).object();
  const QJsonObject session = QJsonDocument::fromJson(
      testenv::readFile(QDir::homePath() + QStringLiteral("/.claude/sessions/") + pid + QStringLiteral(".json"))).object();
  QString project = record.value(QStringLiteral("cwd")).toString();
  project.replace(QLatin1Char('/'), QLatin1Char('-')).replace(QLatin1Char('.'), QLatin1Char('-'));
  const QString transcript = QDir::homePath() + QStringLiteral("/.claude/projects/") + project + QLatin1Char('/') +
                             session.value(QStringLiteral("sessionId")).toString() + QStringLiteral(".jsonl");
  const QString answer = QStringLiteral("The migration is done; run the tests.");
  transcripts::append(transcript, transcripts::assistant(QStringLiteral("2026-12-28T01:00:00.000Z"), answer));
  const QPoint strip = point(field(waitForEvent(QStringLiteral("terminal_drawer_strip"), [&](const QString& line) {
                                     return field(line, QStringLiteral("card")) == field(badges, QStringLiteral("card"));
                                   }),
                                   QStringLiteral("at")));
  ASSERT_GE(strip.x(), 0) << debugLog().toStdString();
  desktop_.click(strip.x(), strip.y() - 120);  // into A's terminal, above its drawer strip
  desktop_.run(QStringLiteral("xdotool"), {"type", "--delay", "30", "/hook Stop"});
  desktop_.run(QStringLiteral("xdotool"), {"key", "Return"});
  ASSERT_TRUE(testenv::waitUntil([&] { return QFile::exists(a + QStringLiteral(".hook-Stop.out.status")); }, kDeadline))
      << testenv::readFile(a + QStringLiteral(".input")).toStdString() << debugLog().toStdString();

  const QString socket = b + QStringLiteral(".socket");
  ASSERT_TRUE(testenv::waitUntil([&] { return testenv::readFile(socket).endsWith('\n'); }, kDeadline))
      << debugLog().toStdString();
  const QByteArray received = testenv::readFile(socket);
  EXPECT_EQ(received.count('\n'), 1) << received.toStdString();
  const QString content = QJsonDocument::fromJson(received)
                              .object()
                              .value(QStringLiteral("message"))
                              .toObject()
                              .value(QStringLiteral("content"))
                              .toString();
  EXPECT_TRUE(content.contains(QStringLiteral("session \"A\""))) << content.toStdString();
  EXPECT_TRUE(content.endsWith(answer)) << content.toStdString();
  EXPECT_FALSE(QFile::exists(a + QStringLiteral(".socket"))) << "nothing goes back upstream";
}

TEST_F(ShellDesktop, TheFirstTrayClickAsksForTheLoginThenOpensTheMenu) {
  startApp();
  ASSERT_FALSE(waitForEvent(QStringLiteral("container_ready")).isEmpty()) << debugLog().toStdString();
  const QPoint icon = trayIcon();
  ASSERT_GE(icon.x(), 0) << desktop_.describe().toStdString();
  const int before = eventCount(QStringLiteral("menu_shown"));
  desktop_.click(icon.x(), icon.y());
  // The question comes first, with no menu behind it; answered, the menu opens by itself.
  const QString alert = desktop_.findWindow(QStringLiteral("ambrel"));
  ASSERT_FALSE(alert.isEmpty()) << desktop_.describe().toStdString();
  EXPECT_EQ(eventCount(QStringLiteral("menu_shown")), before);
  desktop_.run("xdotool", {"windowactivate", "--sync", alert});
  desktop_.run("xdotool", {"key", "--window", alert, "Escape"});
  EXPECT_TRUE(testenv::waitUntil([&] { return eventCount(QStringLiteral("menu_shown")) > before; }, kDeadline))
      << debugLog().toStdString();
  EXPECT_TRUE(testenv::waitUntil(
      [] { return storedValue(QStringLiteral("keychainConsent.claudeCredentials.v1")) == QStringLiteral("denied"); },
      kDeadline));
}

TEST_F(ShellDesktop, MenuChoicesApplyAtOnceAndSurviveARelaunch) {
  {
    // Showing the menu polls usage; with the vendor off no consent question takes the focus.
    QSettings stored(QDir::homePath() + QStringLiteral("/.config/Ambrel/ambrel.conf"), QSettings::IniFormat);
    stored.setValue(QStringLiteral("usageClaudeEnabled"), false);
  }
  QProcess* app = startApp();
  ASSERT_FALSE(waitForEvent(QStringLiteral("container_ready")).isEmpty()) << debugLog().toStdString();
  const QPoint icon = trayIcon();
  ASSERT_GE(icon.x(), 0) << desktop_.describe().toStdString();
  const QString shown = openMenu(icon);
  ASSERT_FALSE(shown.isEmpty()) << debugLog().toStdString();
  const QRect panel = rect(field(shown, QStringLiteral("window")));

  // Dark appearance: the open menu recolours at once.
  const QPoint dark = point(field(shown, QStringLiteral("appearance2")));
  ASSERT_GE(dark.x(), 0) << shown.toStdString();
  desktop_.click(dark.x(), dark.y());
  EXPECT_TRUE(testenv::waitUntil([] { return storedValue(QStringLiteral("appearanceMode")) == QStringLiteral("dark"); }, kDeadline));
  EXPECT_TRUE(menuLooksDark(panel));
  // The voice language's next entry (Portuguese), chosen by the wheel over its box.
  const QPoint language = point(field(shown, QStringLiteral("voiceLanguage")));
  ASSERT_GE(language.x(), 0) << shown.toStdString();
  desktop_.run(QStringLiteral("xdotool"),
               {"mousemove", QString::number(language.x()), QString::number(language.y()), "click", "5"});
  ASSERT_TRUE(testenv::waitUntil(
      [&] { return storedValue(QStringLiteral("sttLanguageCode")) == QStringLiteral("pt-BR"); }, kDeadline))
      << storedValue(QStringLiteral("sttLanguageCode")).toStdString();
  // Gesture shortcuts on; the menu may close after this switch, so Quit is found in one opened anew.
  const QPoint shortcuts = point(field(shown, QStringLiteral("gestureShortcuts")));
  ASSERT_GE(shortcuts.x(), 0) << shown.toStdString();
  desktop_.click(shortcuts.x(), shortcuts.y());
  ASSERT_TRUE(testenv::waitUntil(
      [&] { return storedValue(QStringLiteral("shortcutsEnabled")) == QStringLiteral("true"); }, kDeadline));
  EXPECT_EQ(storedValue(QStringLiteral("appearanceMode")), QStringLiteral("dark"));

  // Quit and launch again: the menu opens dark and the choices are still stored.
  ASSERT_TRUE(testenv::waitUntil([&] { return eventCount(QStringLiteral("menu_hidden")) >= 1; }, kDeadline));
  const int menus = eventCount(QStringLiteral("menu_shown"));
  QProcess show;
  show.setProcessEnvironment(appEnvironment());
  show.start(testenv::binary(QStringLiteral("ambrel")), {QStringLiteral("--show")});
  ASSERT_TRUE(show.waitForFinished(60000));
  ASSERT_TRUE(testenv::waitUntil([&] { return eventCount(QStringLiteral("menu_shown")) > menus; }, kDeadline))
      << debugLog().toStdString();
  const QString last = waitForEvent(QStringLiteral("menu_shown"));
  const QPoint quit = point(field(last, QStringLiteral("quit")));
  desktop_.click(quit.x(), quit.y());
  ASSERT_TRUE(app->waitForFinished(60000));
  startApp();
  ASSERT_TRUE(testenv::waitUntil([] { return eventCount(QStringLiteral("container_ready")) == 2; }, kDeadline))
      << debugLog().toStdString();
  const QString again = openMenu(trayIcon());
  ASSERT_FALSE(again.isEmpty()) << debugLog().toStdString();
  EXPECT_TRUE(menuLooksDark(rect(field(again, QStringLiteral("window")))));
  EXPECT_EQ(storedValue(QStringLiteral("sttLanguageCode")), QStringLiteral("pt-BR"));
  EXPECT_EQ(storedValue(QStringLiteral("shortcutsEnabled")), QStringLiteral("true"));
}

// The gear opens one fixed settings window, raised again by a second click; the launch installed
// the hook and the card reads it, and a hook removed by hand reads as not connected at the next
// opening.
TEST_F(ShellDesktop, TheGearOpensOneFixedSettingsWindowThatReadsTheHook) {
  {
    QSettings stored(QDir::homePath() + QStringLiteral("/.config/Ambrel/ambrel.conf"), QSettings::IniFormat);
    stored.setValue(QStringLiteral("usageClaudeEnabled"), false);
  }
  startApp();
  ASSERT_FALSE(waitForEvent(QStringLiteral("container_ready")).isEmpty()) << debugLog().toStdString();
  const QString agentSettings = QDir::homePath() + QStringLiteral("/.claude/settings.json");
  ASSERT_TRUE(testenv::waitUntil([&] { return testenv::readFile(agentSettings).contains("pawlet"); }, kDeadline));
  // The menu opened by the tray icon, or later by a second launch (`--show`), as the focus may
  // stay with the settings window.
  const auto menu = [&](bool first) {
    if (first) return openMenu(trayIcon());
    const int menus = eventCount(QStringLiteral("menu_shown"));
    QProcess show;
    show.setProcessEnvironment(appEnvironment());
    show.start(testenv::binary(QStringLiteral("ambrel")), {QStringLiteral("--show")});
    show.waitForFinished(60000);
    testenv::waitUntil([&] { return eventCount(QStringLiteral("menu_shown")) > menus; }, kDeadline);
    return waitForEvent(QStringLiteral("menu_shown"));
  };
  const auto openSettings = [&](bool first) {
    const int before = eventCount(QStringLiteral("settings_shown"));
    const QString shown = menu(first);
    const QPoint gear = point(field(shown, QStringLiteral("settingsButton")));
    if (gear.x() < 0) return QString();
    desktop_.click(gear.x(), gear.y());
    testenv::waitUntil([&] { return eventCount(QStringLiteral("settings_shown")) > before; }, kDeadline);
    return eventCount(QStringLiteral("settings_shown")) > before ? waitForEvent(QStringLiteral("settings_shown")) : QString();
  };
  const QString first = openSettings(true);
  ASSERT_FALSE(first.isEmpty()) << debugLog().toStdString();
  EXPECT_EQ(field(first, QStringLiteral("hook")), QStringLiteral("installed"));
  EXPECT_EQ(field(first, QStringLiteral("camera")), QStringLiteral("notRequested"));
  const QString window = desktop_.findWindow(QStringLiteral("Ambrel Settings"));
  ASSERT_FALSE(window.isEmpty()) << desktop_.describe().toStdString();
  const QString hints = desktop_.run(QStringLiteral("xprop"), {"-id", window, "WM_NORMAL_HINTS"});
  EXPECT_TRUE(hints.contains(QStringLiteral("minimum size: 460 by 680"))) << hints.toStdString();
  EXPECT_TRUE(hints.contains(QStringLiteral("maximum size: 460 by 680"))) << hints.toStdString();
  const std::optional<QRect> frame = desktop_.geometry(window);
  ASSERT_TRUE(frame.has_value());
  EXPECT_EQ(frame->size(), QSize(460, 680));

  ASSERT_TRUE(testenv::writeFile(agentSettings, "{}"));
  const QString second = openSettings(false);
  ASSERT_FALSE(second.isEmpty()) << debugLog().toStdString();
  EXPECT_EQ(field(second, QStringLiteral("hook")), QStringLiteral("notConnected"));
  const QStringList windows = desktop_.run(QStringLiteral("xdotool"), {"search", "--name", "Ambrel Settings"})
                                  .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  EXPECT_EQ(windows, QStringList{window});
}

// Two restored agent cards woken from their rows and a shell added from the centre; the replayed
// hand picks Model > Opus, the send-to picker offers the three cards in the cockpit's order (the
// newest first: the shell, A, B), and the digit 2 picks A, which gets the command.
TEST_F(ShellDesktop, TheSendToPickerOffersThreeCardsAndItsDigitPicksTheAgent) {
  {
    QSettings stored(QDir::homePath() + QStringLiteral("/.config/Ambrel/ambrel.conf"), QSettings::IniFormat);
    stored.setValue(QStringLiteral("usageClaudeEnabled"), false);
  }
  installFakeAgent();
  const QString proj = QDir::homePath() + QStringLiteral("/proj/");
  writeCockpit({{"A", proj + "a", ""}, {"B", proj + "b", ""}});
  startApp({QStringLiteral("--hand-replay"),
            testenv::source(QStringLiteral("tests/app/interaction/view/fixtures/model_opus_from_the_menu.jsonl"))});
  ASSERT_FALSE(waitForEvent(QStringLiteral("container_ready")).isEmpty()) << debugLog().toStdString();
  clickInMenu(QStringLiteral("cockpitButton"), true);
  wakeCard(QStringLiteral("A"));
  const QString a = agentFiles(proj + "a");
  ASSERT_FALSE(a.isEmpty()) << debugLog().toStdString();
  wakeCard(QStringLiteral("B"));
  ASSERT_FALSE(agentFiles(proj + "b").isEmpty()) << debugLog().toStdString();

  // The centre's terminal button starts a shell in B's folder: a third card.
  const int mounted = eventCount(QStringLiteral("terminal_mounted"));
  const QPoint shellHere = point(field(waitForEvent(QStringLiteral("workbench_centre"), [](const QString& line) {
                                         return !field(line, QStringLiteral("startShellHere")).isEmpty();
                                       }),
                                       QStringLiteral("startShellHere")));
  ASSERT_GE(shellHere.x(), 0) << debugLog().toStdString();
  desktop_.click(shellHere.x(), shellHere.y());
  ASSERT_TRUE(testenv::waitUntil([&] { return eventCount(QStringLiteral("terminal_mounted")) > mounted; }, kDeadline))
      << debugLog().toStdString();
  ASSERT_FALSE(waitForEvent(QStringLiteral("navigator_rows"), [](const QString& line) {
                 return listedCards(line).size() == 3;
               }).isEmpty())
      << debugLog().toStdString();

  const int takings = eventCount(QStringLiteral("decision_keys_taken"));
  clickInMenu(QStringLiteral("cameraButton"), false);
  const QString picker = waitForEvent(QStringLiteral("cockpit_picker_shown"));
  ASSERT_FALSE(picker.isEmpty()) << debugLog().toStdString();
  EXPECT_EQ(field(picker, QStringLiteral("destinos")), QStringLiteral("3")) << picker.toStdString();
  // The open picker takes the digits from every window, from its next pass on: once the key layer
  // says it holds them, the 2 is pressed (a key pressed before that reaches the focused window). The
  // app is not asked through a grab of our own: a probe racing its grabs would take the key from it.
  ASSERT_TRUE(testenv::waitUntil([&] {
    return eventCount(QStringLiteral("decision_keys_taken")) > takings &&
           field(waitForEvent(QStringLiteral("decision_keys_taken")), QStringLiteral("count")) != QStringLiteral("0");
  }, kDeadline)) << "the digits are never taken" << debugLog().toStdString();
  keyprobe::KeyGrabProbe probe(desktop_.display());
  ASSERT_TRUE(probe.connected());
  EXPECT_FALSE(probe.canGrab(kDigitTwoKeysym)) << "the key layer says it holds the digits, the server does not";
  desktop_.run(QStringLiteral("xdotool"), {"key", "2"});
  const QString picked = waitForEvent(QStringLiteral("cockpit_picker_pick"));
  ASSERT_FALSE(picked.isEmpty()) << debugLog().toStdString();
  EXPECT_EQ(field(picked, QStringLiteral("alvo")), QStringLiteral("A")) << debugLog().toStdString();
  const QString input = a + QStringLiteral(".input");
  EXPECT_TRUE(testenv::waitUntil([&] { return testenv::readFile(input).endsWith("/model opus\r\r"); }, kDeadline))
      << testenv::readFile(input).toStdString() << debugLog().toStdString();
}

// The same replayed "/model opus" with a shell as the only card: a shell is no agent, so it is
// refused as a target and the user is told there is no agent session to send to.
TEST_F(ShellDesktop, TheRadialModelCommandAimedAtAShellSaysThereIsNoAgent) {
  {
    QSettings stored(QDir::homePath() + QStringLiteral("/.config/Ambrel/ambrel.conf"), QSettings::IniFormat);
    stored.setValue(QStringLiteral("usageClaudeEnabled"), false);
  }
  writeCockpit({{"sh", QDir::homePath() + QStringLiteral("/proj/sh"), "shell"}});
  startApp({QStringLiteral("--hand-replay"),
            testenv::source(QStringLiteral("tests/app/interaction/view/fixtures/model_opus_from_the_menu.jsonl"))});
  ASSERT_FALSE(waitForEvent(QStringLiteral("container_ready")).isEmpty()) << debugLog().toStdString();
  clickInMenu(QStringLiteral("cockpitButton"), true);
  wakeCard(QStringLiteral("sh"));
  ASSERT_FALSE(waitForEvent(QStringLiteral("terminal_mounted")).isEmpty()) << debugLog().toStdString();
  clickInMenu(QStringLiteral("cameraButton"), false);
  ASSERT_FALSE(waitForEvent(QStringLiteral("radial_action"), [](const QString& line) {
                 return line.contains(QStringLiteral("command=\"/model opus\""));
               }).isEmpty())
      << debugLog().toStdString();
  EXPECT_TRUE(toastShown(QStringLiteral("No Claude Code session to send to"))) << debugLog().toStdString();
  EXPECT_EQ(eventCount(QStringLiteral("toast")), 1) << "no arrow label for a command that went nowhere";
}

}  // namespace

namespace {

// The root window's _NET_ACTIVE_WINDOW as a number; 0 when xprop gives none.
qulonglong activeWindow(const DesktopSession& desktop) {
  const QString line = desktop.run(QStringLiteral("xprop"), {"-root", "_NET_ACTIVE_WINDOW"});
  const QRegularExpressionMatch id = QRegularExpression(QStringLiteral("# (0x[0-9a-fA-F]+)")).match(line);
  return id.hasMatch() ? id.captured(1).toULongLong(nullptr, 16) : 0;
}

}  // namespace

// An ambrel-claude session in an xterm behind another window; the radial menu's "Show" (a hand
// replay) brings that xterm to the front.
TEST_F(ShellDesktop, TheRadialShowRaisesTheXtermOfAnAmbrelClaudeSession) {
  {
    QSettings stored(QDir::homePath() + QStringLiteral("/.config/Ambrel/ambrel.conf"), QSettings::IniFormat);
    stored.setValue(QStringLiteral("usageClaudeEnabled"), false);
  }
  installFakeAgent();
  const QString bin = QDir::homePath() + QStringLiteral("/.local/bin");
  ASSERT_TRUE(QFile::link(testenv::binary(QStringLiteral("ferrule")), bin + QStringLiteral("/ambrel-claude")));
  startApp({QStringLiteral("--hand-replay"),
            testenv::source(QStringLiteral("tests/app/interaction/view/fixtures/show_from_the_menu.jsonl"))});
  ASSERT_FALSE(waitForEvent(QStringLiteral("container_ready")).isEmpty()) << debugLog().toStdString();

  QProcessEnvironment terminalEnv = appEnvironment();
  terminalEnv.insert(QStringLiteral("PATH"), bin + QLatin1Char(':') + terminalEnv.value(QStringLiteral("PATH")));
  const QStringList fixedTitle{"-xrm", "XTerm*allowTitleOps: false", "-geometry", "80x20+100+100"};
  desktop_.launch(QStringLiteral("xterm"),
                  fixedTitle + QStringList{"-T", "agent-xterm", "-e", "sh", "-c", "cd \"$0\" && exec ambrel-claude", project_},
                  terminalEnv);
  ASSERT_FALSE(agentFiles(project_).isEmpty()) << desktop_.describe().toStdString();
  const QString agentWindow = desktop_.findWindow(QStringLiteral("agent-xterm"));
  ASSERT_FALSE(agentWindow.isEmpty()) << desktop_.describe().toStdString();
  desktop_.launch(QStringLiteral("xterm"), fixedTitle + QStringList{"-T", "other-xterm", "-e", "sleep", "600"});
  const QString otherWindow = desktop_.findWindow(QStringLiteral("other-xterm"));
  ASSERT_FALSE(otherWindow.isEmpty()) << desktop_.describe().toStdString();
  desktop_.run(QStringLiteral("xdotool"), {"windowactivate", "--sync", otherWindow});
  ASSERT_TRUE(testenv::waitUntil([&] { return activeWindow(desktop_) == otherWindow.toULongLong(); }, kDeadline));

  clickInMenu(QStringLiteral("cameraButton"), true);
  EXPECT_TRUE(testenv::waitUntil([&] { return activeWindow(desktop_) == agentWindow.toULongLong(); }, kDeadline))
      << "active " << activeWindow(desktop_) << " agent " << agentWindow.toStdString() << debugLog().toStdString();
}
