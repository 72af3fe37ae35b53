// The workbench's three columns in the running app: the real ambrel on a private X desktop with a
// window manager and a tray host, the cockpit opened from the tray menu, the navigator's edge
// dragged and the right panel collapsed with xdotool as the user's hand, then the app quit and
// started again: the widths and the collapsed panel come back from the settings file. A worktree
// row's "+" clicked on a real repository: the fake agent starts in that worktree. And the
// source-control column's sheets: a file's diff, the worktree's diff, a conflict, a discard
// through its confirmation and a pull request through a fake gh. The rows' menus: a project
// header's right click asks for a new worktree whose agent starts there; a worktree's copies its
// merge command (the branch name single-quoted, so pasting it runs nothing it spells) and its path,
// and no row takes another's place while the new worktree is listed and measured.
// The workspace chip's picker switching workspaces, and a worktree row dragged by its grip below
// another. And the explorer following a save and a commit made outside the app. The centre: the
// project and worktree tiles, the empty worktree's starts, a new worktree from its sheet and the
// all-cards page. And a card's drawer of shells: opened from its strip, a second shell, a word
// sent to the agent's prompt, the shared height dragged on one card; and the navigator's usage
// strip opening and closing its popup. And cards the user starts, shown with the keyboard, and a
// drawer opened by its key that leaves the page on the card in use. And a partial clone whose
// remote names an upload-pack program: its row and panel are drawn and the program never runs.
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
#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#include "kit/localization_manager.h"
#include "kit/paths.h"
#include "support/app_process.h"
#include "support/debug_log_lines.h"
#include "support/desktop_session.h"
#include "support/fake_agent.h"
#include "support/test_env.h"
#include "workbench_desktop_rig.h"
#include "worktrees/workspace_store.h"

namespace {

// Generous: the sanitizer build of the app starts slowly on a loaded machine.
constexpr auto kColumnsDeadline = std::chrono::seconds(90);

// Whether a "navigator_rows" line shows every worktree measured: rows still being measured may
// yet move to where their verdict sorts them.
bool rowsMeasured(const QString& line) { return debuglog::field(line, QStringLiteral("measuring")) == QStringLiteral("0"); }

QVariant storedSetting(const QString& key) {
  QSettings settings(WorkbenchDesktopRig::settingsPath(), QSettings::IniFormat);
  return settings.value(key);
}

class WorkbenchDesktop : public WorkbenchDesktopRig {
 protected:
  void startApp(const QProcessEnvironment& extra = {}) {
    ASSERT_TRUE(app_.start(desktop_, extra, QDir::homePath() + QStringLiteral("/bin")));
  }

  // Opens the cockpit from the menu and returns the workbench's first "workbench_columns" line.
  QString openCockpit() {
    const QString menu = openTrayMenu(kColumnsDeadline);
    const QPoint cockpit = debuglog::point(debuglog::field(menu, QStringLiteral("cockpitButton")));
    if (cockpit.x() < 0) return {};
    const qsizetype before = debuglog::events(QStringLiteral("workbench_columns")).size();
    desktop_.click(cockpit.x(), cockpit.y());
    noteClick(cockpit);
    const QString columns = nextColumns(before, [](const QString&) { return true; });
    // Clicks at the logged places land only once the window is on the screen: a busy window
    // manager can leave a new window unmapped, which findWindow asks again to map.
    if (!columns.isEmpty() && desktop_.findWindow(QStringLiteral("^Cockpit$")).isEmpty()) {
      ADD_FAILURE() << "the cockpit never showed: " << desktop_.describe().toStdString();
      return {};
    }
    return columns;
  }

  // The first "workbench_columns" line after the first `seen` that `accept` takes.
  static QString nextColumns(qsizetype seen, const std::function<bool(const QString&)>& accept) {
    QString found;
    testenv::waitUntil(
        [&] {
          const QStringList lines = debuglog::events(QStringLiteral("workbench_columns"));
          for (qsizetype i = seen; i < lines.size(); ++i)
            if (accept(lines[i])) {
              found = lines[i];
              return true;
            }
          return false;
        },
        kColumnsDeadline);
    return found;
  }

  void quitFromTheMenu() {
    const QPoint quit = debuglog::point(debuglog::field(openTrayMenu(kColumnsDeadline), QStringLiteral("quit")));
    ASSERT_GE(quit.x(), 0) << debuglog::text().toStdString();
    desktop_.click(quit.x(), quit.y());
    ASSERT_TRUE(app_->waitForFinished(60000));
    EXPECT_EQ(app_->exitCode(), 0);
  }

  // The first event `name` after the first `seen` that `accept` takes.
  static QString nextEvent(const QString& name, qsizetype seen, const std::function<bool(const QString&)>& accept,
                           std::chrono::seconds deadline = kColumnsDeadline) {
    return debuglog::nextEvent(name, seen, accept, deadline);
  }
  static qsizetype count(const QString& name) { return debuglog::events(name).size(); }
  // The newest of the events that `accept` takes: a later layout (the window placed by the window
  // manager, a column settling) moves what an earlier event told, so a click takes the newest.
  static QString latestEvent(const QString& name, const std::function<bool(const QString&)>& accept) {
    const QStringList lines = debuglog::events(name);
    for (qsizetype i = lines.size() - 1; i >= 0; --i)
      if (accept(lines[i])) return lines[i];
    return {};
  }
  // Escape closes the sheet on top; waits until the app says so.
  void escapeSheet() {
    const qsizetype closed = count("source_control_sheet_closed");
    desktop_.run("xdotool", {"key", "Escape"});
    EXPECT_FALSE(nextEvent("source_control_sheet_closed", closed, [](const QString&) { return true; }).isEmpty())
        << whatTheWalkSaw();
  }
  // Wakes the sleeping agent card of the navigator's row "card0" in `folder` and types `command`
  // into its terminal until `done` holds.
  bool wakeTheAgentAndType(const QString& folder, const QString& command, const std::function<bool()>& done) {
    const QRect card = navigatorRow(QStringLiteral("card0"), kColumnsDeadline);
    if (!card.isValid()) {
      ADD_FAILURE() << debuglog::events("navigator_rows").join('\n').toStdString();
      return false;
    }
    desktop_.click(card.center().x(), card.center().y());
    if (!testenv::waitUntil([&] { return testagent::recordedFolders().contains(Paths::canonical(folder)); }, kColumnsDeadline)) {
      ADD_FAILURE() << testagent::recordedFolders().join(' ').toStdString();
      return false;
    }
    auto lastTyped = std::chrono::steady_clock::now() - std::chrono::seconds(30);
    return testenv::waitUntil(
        [&] {
          if (done()) return true;
          // Keys typed before the terminal had the keyboard went elsewhere: typed again, as a person would.
          if (std::chrono::steady_clock::now() - lastTyped > std::chrono::seconds(15)) {
            desktop_.run("xdotool", {"type", "--delay", "20", command});
            desktop_.run("xdotool", {"key", "Return"});
            lastTyped = std::chrono::steady_clock::now();
          }
          return false;
        },
        kColumnsDeadline);
  }
  void clickAt(const QString& point) {
    const QPoint at = debuglog::point(point);
    ASSERT_GE(at.x(), 0) << "no place to click: \"" << point.toStdString() << "\"\n" << whatTheWalkSaw();
    desktop_.click(at.x(), at.y());
    noteClick(at);
  }
  // Notes a click for a failure's message: its place, the window under the pointer once it was
  // made, and where the cockpit's window was then.
  void noteClick(const QPoint& at) {
    const QString under = desktop_.run("xdotool", {"getmouselocation", "--shell"}).section("WINDOW=", 1).section('\n', 0, 0);
    const QString cockpit = desktop_.run("xdotool", {"search", "--onlyvisible", "--name", "^Cockpit$"}).section('\n', 0, 0);
    const auto frame = cockpit.isEmpty() ? std::nullopt : desktop_.geometry(cockpit);
    clicks_ << QStringLiteral("clicked %1,%2 over window %3 \"%4\"; cockpit %5 at %6,%7 %8x%9")
                   .arg(at.x())
                   .arg(at.y())
                   .arg(under, under.isEmpty() ? QString() : desktop_.run("xdotool", {"getwindowname", under}),
                        cockpit.isEmpty() ? QStringLiteral("not shown") : cockpit)
                   .arg(frame ? frame->x() : -1)
                   .arg(frame ? frame->y() : -1)
                   .arg(frame ? frame->width() : -1)
                   .arg(frame ? frame->height() : -1);
  }
  // For a failure's message: the app's debug log, the clicks the walk made and the desktop's
  // windows.
  std::string whatTheWalkSaw() const {
    return (debuglog::text() + QStringLiteral("\nclicks:\n") + clicks_.join('\n') + QStringLiteral("\ndesktop:\n") +
            desktop_.describe())
        .toStdString();
  }
  QStringList clicks_;
};

TEST_F(WorkbenchDesktop, TheNavigatorEdgeDragsTheRightPanelCollapsesAndBothSurviveARelaunch) {
  startApp();
  const QString first = openCockpit();
  ASSERT_FALSE(first.isEmpty()) << debuglog::text().toStdString() << desktop_.describe().toStdString();
  EXPECT_EQ(debuglog::field(first, QStringLiteral("navigator")), QStringLiteral("260")) << first.toStdString();
  EXPECT_EQ(debuglog::field(first, QStringLiteral("right")), QStringLiteral("300")) << first.toStdString();
  EXPECT_EQ(debuglog::field(first, QStringLiteral("expand")), debuglog::field(first, QStringLiteral("collapse")))
      << "one toggle on the activity bar";

  // The user drags the navigator's edge 100 points to the right, in a few steps.
  const QPoint edge = debuglog::point(debuglog::field(first, QStringLiteral("edge")));
  ASSERT_GE(edge.x(), 0) << first.toStdString();
  qsizetype seen = debuglog::events(QStringLiteral("workbench_columns")).size();
  const auto at = [&](int dx) { return QStringList{QString::number(edge.x() + dx), QString::number(edge.y())}; };
  desktop_.run(QStringLiteral("xdotool"), QStringList{"mousemove"} + at(0));
  desktop_.run(QStringLiteral("xdotool"), {"mousedown", "1"});
  for (const int dx : {10, 40, 70, 100}) desktop_.run(QStringLiteral("xdotool"), QStringList{"mousemove"} + at(dx));
  desktop_.run(QStringLiteral("xdotool"), {"mouseup", "1"});
  const QString dragged = nextColumns(seen, [](const QString&) { return true; });
  ASSERT_FALSE(dragged.isEmpty()) << debuglog::text().toStdString();
  EXPECT_EQ(debuglog::field(dragged, QStringLiteral("navigator")), QStringLiteral("360")) << dragged.toStdString();
  EXPECT_EQ(debuglog::field(dragged, QStringLiteral("right")), QStringLiteral("300")) << "the centre gave the room";
  EXPECT_TRUE(testenv::waitUntil([] { return storedSetting(QStringLiteral("workbench.navigatorWidth")).toDouble() == 360; },
                                 kColumnsDeadline));

  // Then collapses the right panel with its button.
  const QPoint collapse = debuglog::point(debuglog::field(dragged, QStringLiteral("collapse")));
  ASSERT_GE(collapse.x(), 0) << dragged.toStdString();
  seen = debuglog::events(QStringLiteral("workbench_columns")).size();
  desktop_.click(collapse.x(), collapse.y());
  const QString collapsed = nextColumns(seen, [](const QString&) { return true; });
  EXPECT_EQ(debuglog::field(collapsed, QStringLiteral("right")), QStringLiteral("36")) << collapsed.toStdString();
  EXPECT_TRUE(testenv::waitUntil(
      [] { return storedSetting(QStringLiteral("workbench.rightPanelOpen")).toString() == QStringLiteral("false"); }, kColumnsDeadline));

  quitFromTheMenu();
  startApp();
  const QString again = openCockpit();
  ASSERT_FALSE(again.isEmpty()) << debuglog::text().toStdString();
  EXPECT_EQ(debuglog::field(again, QStringLiteral("navigator")), QStringLiteral("360")) << again.toStdString();
  EXPECT_EQ(debuglog::field(again, QStringLiteral("right")), QStringLiteral("36")) << "the activity bar, after a relaunch";
  EXPECT_NE(debuglog::field(again, QStringLiteral("expand")), QStringLiteral("none"));
}

TEST_F(WorkbenchDesktop, AWorktreeRowsPlusStartsTheAgentInThatWorktree) {
  ASSERT_TRUE(testenv::installFakeAgent());
  const QString demo = QDir::homePath() + QStringLiteral("/src/demo");
  const QString tree = QDir::homePath() + QStringLiteral("/src/wt-b");
  ASSERT_TRUE(QDir().mkpath(demo));
  ASSERT_TRUE(workbenchrig::gitSucceeds(demo, {"init", "-q", "-b", "main"}));
  ASSERT_TRUE(workbenchrig::gitSucceeds(demo, {"commit", "-q", "--allow-empty", "-m", "start"}));
  ASSERT_TRUE(workbenchrig::gitSucceeds(demo, {"worktree", "add", "-q", "-b", "wt-b", tree}));
  WorkspaceStore workspaces;  // over the app's file in this HOME
  ASSERT_TRUE(workspaces.addProject(demo).has_value());
  startApp();
  ASSERT_FALSE(openCockpit().isEmpty()) << debuglog::text().toStdString();
  const QRect row = navigatorRow(QStringLiteral("wt-b"), kColumnsDeadline);
  ASSERT_TRUE(row.isValid()) << debuglog::text().toStdString();
  // The pointer rests on the row, which shows its buttons: "+", the supervised launch, then the
  // 25-point menu button at the trailing edge.
  const QPoint centre = row.center();
  desktop_.run(QStringLiteral("xdotool"), {"mousemove", QString::number(centre.x()), QString::number(centre.y())});
  const QPoint plus(row.right() - 3 - 25 - 1 - 21 - 1 - 10, centre.y());
  desktop_.run(QStringLiteral("xdotool"), {"mousemove", QString::number(plus.x()), QString::number(plus.y())});
  auto lastClick = std::chrono::steady_clock::now() - std::chrono::seconds(10);
  const bool started = testenv::waitUntil(
      [&] {
        if (testagent::recordedFolders().contains(tree)) return true;
        // A click the busy machine delivered before the buttons showed is repeated, as a person would.
        if (testagent::recordedFolders().isEmpty() && std::chrono::steady_clock::now() - lastClick > std::chrono::seconds(5)) {
          desktop_.click(plus.x(), plus.y());
          lastClick = std::chrono::steady_clock::now();
        }
        return false;
      },
      kColumnsDeadline);
  EXPECT_TRUE(started) << testagent::recordedFolders().join(QLatin1Char(' ')).toStdString() << debuglog::text().toStdString();
  EXPECT_EQ(testagent::recordedFolders().size(), 1) << "one card started";
}

// The fake agent's record of the start in `folder`, or none.
QJsonObject agentRecord(const QString& folder) {
  const QDir records(QDir::homePath() + QStringLiteral("/.fake-claude"));
  for (const QString& name : records.entryList({QStringLiteral("*.json")}, QDir::Files)) {
    QFile file(records.filePath(name));
    if (!file.open(QIODevice::ReadOnly)) continue;
    const QJsonObject record = QJsonDocument::fromJson(file.readAll()).object();
    if (record.value(QStringLiteral("cwd")).toString() == folder) return record;
  }
  return {};
}

TEST_F(WorkbenchDesktop, AWorktreeRowsSupervisedLaunchOpensThePreflightAndItsCardKeepsTheTickedServer) {
  ASSERT_TRUE(testenv::installFakeAgent());
  const QString demo = QDir::homePath() + QStringLiteral("/src/demo");
  const QString tree = QDir::homePath() + QStringLiteral("/src/wt-s");
  ASSERT_TRUE(QDir().mkpath(demo));
  ASSERT_TRUE(workbenchrig::gitSucceeds(demo, {"init", "-q", "-b", "main"}));
  ASSERT_TRUE(workbenchrig::gitSucceeds(demo, {"commit", "-q", "--allow-empty", "-m", "start"}));
  ASSERT_TRUE(workbenchrig::gitSucceeds(demo, {"worktree", "add", "-q", "-b", "wt-s", tree}));
  ASSERT_TRUE(testenv::writeFile(tree + "/.mcp.json", R"({"mcpServers": {"a": {"command": "/bin/cat", "args": ["-a"]},
                                                                         "b": {"command": "/bin/cat", "args": ["-b"]}}})"));
  QByteArray instructions;
  for (int i = 1; i <= 640; ++i) instructions += "Line " + QByteArray::number(i) + " of the project's instructions.\n";
  ASSERT_TRUE(testenv::writeFile(tree + "/CLAUDE.md", instructions));
  const QString listing = QDir::homePath() + QStringLiteral("/mcp-list.txt");
  ASSERT_TRUE(testenv::writeFile(listing, "a: /bin/cat -a - \xE2\x9C\x94 Connected\nb: /bin/cat -b - \xE2\x9C\x94 Connected\n"));
  qputenv("FAKE_CLAUDE_MCP_LIST", QFile::encodeName(listing));
  WorkspaceStore workspaces;  // over the app's file in this HOME
  ASSERT_TRUE(workspaces.addProject(demo).has_value());
  startApp();
  qunsetenv("FAKE_CLAUDE_MCP_LIST");
  ASSERT_FALSE(openCockpit().isEmpty()) << debuglog::text().toStdString();
  const QRect row = navigatorRow(QStringLiteral("wt-s"), kColumnsDeadline);
  ASSERT_TRUE(row.isValid()) << debuglog::text().toStdString();
  const QPoint centre = row.center();
  desktop_.run(QStringLiteral("xdotool"), {"mousemove", QString::number(centre.x()), QString::number(centre.y())});
  const QPoint supervised(row.right() - 3 - 25 - 1 - 10, centre.y());  // left of the menu button
  desktop_.run(QStringLiteral("xdotool"), {"mousemove", QString::number(supervised.x()), QString::number(supervised.y())});
  auto lastClick = std::chrono::steady_clock::now() - std::chrono::seconds(10);
  const bool shown = testenv::waitUntil(
      [&] {
        if (count(QStringLiteral("preflight_sheet_shown")) > 0) return true;
        if (std::chrono::steady_clock::now() - lastClick > std::chrono::seconds(5)) {
          desktop_.click(supervised.x(), supervised.y());
          lastClick = std::chrono::steady_clock::now();
        }
        return false;
      },
      kColumnsDeadline);
  ASSERT_TRUE(shown) << debuglog::text().toStdString();
  const QString sheet = debuglog::events(QStringLiteral("preflight_sheet_shown")).last();
  EXPECT_TRUE(debuglog::field(sheet, QStringLiteral("title")).contains(QStringLiteral("wt-s"))) << sheet.toStdString();

  // The audit lists both servers unticked and the large instruction file.
  const QString audit = nextEvent(QStringLiteral("preflight_audit_shown"), 0, [](const QString&) { return true; });
  ASSERT_FALSE(audit.isEmpty()) << debuglog::text().toStdString();
  EXPECT_TRUE(debuglog::field(audit, QStringLiteral("findings")).contains(QStringLiteral("instructionFileLarge=CLAUDE.md:")))
      << audit.toStdString();
  EXPECT_TRUE(debuglog::field(audit, QStringLiteral("server.a")).endsWith(QStringLiteral(",off"))) << audit.toStdString();
  ASSERT_TRUE(debuglog::field(audit, QStringLiteral("server.b")).endsWith(QStringLiteral(",off"))) << audit.toStdString();

  // Tick b (at the place the sheet last told), until the sheet says b is on.
  lastClick = std::chrono::steady_clock::now() - std::chrono::seconds(10);
  const bool ticked = testenv::waitUntil(
      [&] {
        for (const QString& line : debuglog::events(QStringLiteral("preflight_server_ticked")))
          if (debuglog::field(line, QStringLiteral("name")) == QStringLiteral("b") && debuglog::field(line, QStringLiteral("on")) == "true")
            return true;
        if (std::chrono::steady_clock::now() - lastClick > std::chrono::seconds(5)) {
          const QStringList at =
              debuglog::field(debuglog::events(QStringLiteral("preflight_audit_shown")).last(), QStringLiteral("server.b")).split(QLatin1Char(','));
          if (at.size() == 3) desktop_.click(at[0].toInt(), at[1].toInt());
          lastClick = std::chrono::steady_clock::now();
        }
        return false;
      },
      kColumnsDeadline);
  ASSERT_TRUE(ticked) << debuglog::text().toStdString();
  EXPECT_TRUE(debuglog::events(QStringLiteral("preflight_server_ticked")).size() == 1) << "only b was ticked";

  // Pick the first model (Haiku 4.5) from the list, then Return opens the card.
  clickAt(debuglog::field(debuglog::events(QStringLiteral("preflight_sheet_shown")).last(), QStringLiteral("model")));
  desktop_.run(QStringLiteral("xdotool"), {"key", "Home"});
  desktop_.run(QStringLiteral("xdotool"), {"key", "Return"});
  ASSERT_FALSE(nextEvent(QStringLiteral("preflight_model_picked"), 0,
                         [](const QString& line) { return debuglog::field(line, QStringLiteral("model")) == "claude-haiku-4-5"; })
                   .isEmpty())
      << debuglog::text().toStdString();
  desktop_.run(QStringLiteral("xdotool"), {"key", "Return"});
  ASSERT_TRUE(testenv::waitUntil([&] { return !agentRecord(tree).isEmpty(); }, kColumnsDeadline)) << debuglog::text().toStdString();
  const QJsonObject record = agentRecord(tree);
  QStringList argv;
  for (const QJsonValue& value : record.value(QStringLiteral("argv")).toArray()) argv << value.toString();
  EXPECT_TRUE(argv.contains(QStringLiteral("--strict-mcp-config"))) << argv.join(' ').toStdString();
  EXPECT_TRUE(argv.contains(QStringLiteral("--model=claude-haiku-4-5"))) << argv.join(' ').toStdString();
  const QJsonObject servers =
      QJsonDocument::fromJson(record.value(QStringLiteral("mcpConfig")).toString().toUtf8()).object().value("mcpServers").toObject();
  EXPECT_EQ(servers.keys(), (QStringList{"ambrel", "b"})) << record.value(QStringLiteral("mcpConfig")).toString().toStdString();
}

void writeText(const QString& path, const QByteArray& text) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  file.write(text);
}

// The repository of the sheets: cloned from a bare origin whose default branch is release/2.0,
// on feature/x, with b.txt " M", a.txt staged, "my file.txt" " M" and c.txt "UU" after a merge.
QString makeScenario(const QString& root) {
  const QString seed = root + "/seed";
  QDir().mkpath(seed);
  workbenchrig::gitOutput(seed, {"init", "-q", "-b", "release/2.0"});
  writeText(seed + "/a.txt", "a\n");
  writeText(seed + "/b.txt", "b1\nb2\nb3\n");
  writeText(seed + "/my file.txt", "m\n");
  writeText(seed + "/c.txt", "c\n");
  workbenchrig::gitOutput(seed, {"add", "-A"});
  workbenchrig::gitOutput(seed, {"commit", "-q", "-m", "base"});
  workbenchrig::gitOutput(root, {"init", "-q", "--bare", "-b", "release/2.0", root + "/origin.git"});
  workbenchrig::gitOutput(seed, {"push", "-q", root + "/origin.git", "release/2.0"});
  const QString repo = root + "/repo";
  workbenchrig::gitOutput(root, {"clone", "-q", root + "/origin.git", repo});
  workbenchrig::gitOutput(repo, {"checkout", "-q", "-b", "other"});
  writeText(repo + "/c.txt", "theirs\n");
  workbenchrig::gitOutput(repo, {"commit", "-qam", "theirs"});
  workbenchrig::gitOutput(repo, {"checkout", "-q", "-b", "feature/x", "release/2.0"});
  writeText(repo + "/c.txt", "ours\n");
  workbenchrig::gitOutput(repo, {"commit", "-qam", "ours"});
  workbenchrig::gitOutput(repo, {"merge", "-q", "other"});
  writeText(repo + "/a.txt", "a staged\n");
  workbenchrig::gitOutput(repo, {"add", "a.txt"});
  writeText(repo + "/b.txt", "b1\nB2 changed\nb3\n");
  writeText(repo + "/my file.txt", "m changed\n");
  return repo;
}

// A gh that logs each run's arguments as [a][b]… lines and prints the new pull request's address,
// and an xdg-open that logs what it was asked to open.
void installFakes(const QString& home) {
  QDir().mkpath(home + "/.local/bin");
  QDir().mkpath(home + "/bin");
  writeText(home + "/.local/bin/gh",
            "#!/bin/sh\nfor a in \"$@\"; do printf '[%s]' \"$a\"; done >> \"$HOME/gh.log\"; echo >> \"$HOME/gh.log\"\n"
            "if [ \"$1 $2\" = \"pr list\" ]; then [ -e \"$HOME/gh.flag\" ] && echo https://example.invalid/pr/7; exit 0; fi\n"
            "echo https://example.invalid/pr/7\n");
  writeText(home + "/bin/xdg-open", "#!/bin/sh\necho \"$@\" >> \"$HOME/xdg-open.log\"\n");
  for (const QString& path : {home + "/.local/bin/gh", home + "/bin/xdg-open"})
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

QString readText(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

TEST_F(WorkbenchDesktop, TheSourceControlSheetsOpenOverTheCockpit) {
  const QString repo = makeScenario(QDir::homePath() + "/scenario");
  ASSERT_TRUE(workbenchrig::gitOutput(repo, {"status", "--porcelain"}).contains("UU c.txt"));
  installFakes(QDir::homePath());
  // The tool adds the repository to the active workspace and selects its worktree, as the
  // navigator's add button and a click on the worktree would.
  QProcess tool;
  tool.start(testenv::binary("source-control"), {repo, "--print"});
  ASSERT_TRUE(tool.waitForFinished(120000));
  {
    // An earlier test of this program may have left the right panel collapsed.
    QSettings settings(QDir::homePath() + QStringLiteral("/.config/Ambrel/ambrel.conf"), QSettings::IniFormat);
    settings.setValue(QStringLiteral("workbench.rightPanelOpen"), QStringLiteral("true"));
  }
  WorkspaceStore().setRightPanelRoute(RightPanelRoute::sourceControl);  // the app's file in this HOME
  startApp();
  qsizetype seen = count("source_control_panel");
  ASSERT_FALSE(openCockpit().isEmpty()) << whatTheWalkSaw();
  const auto withRows = [](const QString& line) { return line.contains("row:b.txt=") && line.contains("row:a.txt="); };
  QString panel = nextEvent("source_control_panel", seen, withRows);
  ASSERT_FALSE(panel.isEmpty()) << whatTheWalkSaw();
  // Every layout of the rows tells them again; a line that shows a row in an older layout no
  // longer says where it is, so each click goes where the newest line of all puts it.
  const auto newest = [](const QString&) { return true; };

  // 1. b.txt's path: its unstaged diff, closed with its own button. The first click may land while
  // a busy machine still settles the window: it is made again at the newest positions if no sheet
  // came of it.
  qsizetype sheets = count("source_control_sheet");
  QString sheet;
  for (int attempt = 0; attempt < 3 && sheet.isEmpty(); ++attempt) {
    panel = latestEvent("source_control_panel", newest);
    sheets = count("source_control_sheet");
    clickAt(debuglog::field(panel, "row:b.txt"));
    sheet = nextEvent("source_control_sheet", sheets, [](const QString& l) { return l.contains("title=\"b.txt\""); },
                      std::chrono::seconds(30));
  }
  ASSERT_FALSE(sheet.isEmpty()) << whatTheWalkSaw();
  EXPECT_EQ(debuglog::field(sheet, "state"), "content");
  EXPECT_TRUE(debuglog::field(sheet, "rows").contains("-b2 | +B2 changed")) << sheet.toStdString();
  qsizetype closed = count("source_control_sheet_closed");
  clickAt(debuglog::field(sheet, "close"));
  EXPECT_FALSE(nextEvent("source_control_sheet_closed", closed, [](const QString&) { return true; }).isEmpty())
      << whatTheWalkSaw();

  // 2. The worktree's diff: a section per tracked change, "my file.txt" under its whole name.
  sheets = count("source_control_sheet");
  panel = latestEvent("source_control_panel", newest);
  clickAt(debuglog::field(panel, "combined"));
  sheet = nextEvent("source_control_sheet", sheets, [](const QString& l) { return l.contains("combinedDiffViewer"); });
  ASSERT_FALSE(sheet.isEmpty()) << whatTheWalkSaw();
  for (const char* link : {"link:a.txt", "link:b.txt", "link:my file.txt"})
    EXPECT_NE(debuglog::field(sheet, link), QString()) << link << " " << sheet.toStdString();
  escapeSheet();

  // 3. c.txt: the three columns. As in step 1, a click that lands while the closing sheet still
  // hands the window back is made again at the newest positions.
  sheet.clear();
  for (int attempt = 0; attempt < 3 && sheet.isEmpty(); ++attempt) {
    sheets = count("source_control_sheet");
    panel = latestEvent("source_control_panel", newest);
    clickAt(debuglog::field(panel, "row:c.txt"));
    sheet = nextEvent("source_control_sheet", sheets, [](const QString& l) { return l.contains("threeWayDiffViewer"); },
                      std::chrono::seconds(30));
  }
  ASSERT_FALSE(sheet.isEmpty()) << whatTheWalkSaw();
  EXPECT_EQ(debuglog::field(sheet, "rows"), "ours |  | c |  | theirs | ");
  escapeSheet();

  // 5. b.txt selected by its badge, discarded through the toolbar and the confirmation.
  seen = count("source_control_panel");
  panel = latestEvent("source_control_panel", newest);
  clickAt(debuglog::field(panel, "badge:b.txt"));
  panel = nextEvent("source_control_panel", seen, [](const QString& l) { return !l.contains("discardSelected=\"none\""); });
  ASSERT_FALSE(panel.isEmpty()) << whatTheWalkSaw();
  const qsizetype boxes = count("source_control_confirmation");
  clickAt(debuglog::field(panel, "discardSelected"));
  const QString box = nextEvent("source_control_confirmation", boxes, [](const QString&) { return true; });
  ASSERT_FALSE(box.isEmpty()) << whatTheWalkSaw();
  EXPECT_TRUE(debuglog::field(box, "message").contains("b.txt")) << box.toStdString();
  clickAt(debuglog::field(box, "confirm"));
  EXPECT_TRUE(testenv::waitUntil([&] { return readText(repo + "/b.txt") == "b1\nb2\nb3\n"; }, kColumnsDeadline))
      << whatTheWalkSaw();

  // 6. A pull request with a typed title and no body: pushed, gh's arguments, the address opened.
  // The panel is laid out again as the discarded file's row goes: the button is clicked where the
  // newest panel line has it, and again when a click lands on the old place.
  const qsizetype prs = count("pull_request_sheet");
  QString pr;
  testenv::waitUntil([&] {
    panel = nextEvent("source_control_panel", count("source_control_panel") - 1, [](const QString&) { return true; });
    clickAt(debuglog::field(panel, "pullRequest"));
    pr = nextEvent("pull_request_sheet", prs, [](const QString&) { return true; }, std::chrono::seconds(10));
    return !pr.isEmpty();
  }, kColumnsDeadline);
  ASSERT_FALSE(pr.isEmpty()) << whatTheWalkSaw();
  EXPECT_EQ(debuglog::field(pr, "head"), "feature/x");
  EXPECT_EQ(debuglog::field(pr, "base"), "release/2.0");
  EXPECT_EQ(debuglog::field(pr, "existing"), "none");
  clickAt(debuglog::field(pr, "title"));
  desktop_.run("xdotool", {"key", "ctrl+a"});
  desktop_.run("xdotool", {"type", "Ship x"});
  clickAt(debuglog::field(pr, "create"));
  EXPECT_TRUE(testenv::waitUntil([] { return readText(QDir::homePath() + "/xdg-open.log").contains("pr/7"); },
                                 kColumnsDeadline))
      << whatTheWalkSaw();
  EXPECT_TRUE(readText(QDir::homePath() + "/gh.log")
                  .contains("[pr][create][--base][release/2.0][--head][feature/x][--title][Ship x][--body][]"))
      << readText(QDir::homePath() + "/gh.log").toStdString();
  EXPECT_TRUE(workbenchrig::gitOutput(QDir::homePath() + "/scenario/origin.git", {"branch", "--list", "feature/x"}).contains("feature/x"));
}

// The explorer's entries and sections as the newest "explorer_panel" event tells them.
QString explorerField(const QString& name) {
  const QStringList lines = debuglog::events(QStringLiteral("explorer_panel"));
  return lines.isEmpty() ? QString() : debuglog::field(lines.last(), name);
}

// The count of changed files the navigator's worktree row `name` shows, as the newest
// "navigator_rows" event tells it.
QString navigatorCount(const QString& name) {
  const QStringList lines = debuglog::events(QStringLiteral("navigator_rows"));
  return lines.isEmpty() ? QString() : debuglog::field(lines.last(), name + QStringLiteral("-changed"));
}

// The navigator's row of the worktree follows the same changes, an edit by the agent among them.
TEST_F(WorkbenchDesktop, TheExplorerFollowsASaveAndACommitAndKeepsItsStateAcrossARelaunch) {
  ASSERT_TRUE(testenv::installFakeAgent());
  const QString main = QDir::homePath() + QStringLiteral("/src/proj");
  ASSERT_TRUE(QDir().mkpath(main + QStringLiteral("/src")));
  ASSERT_TRUE(QDir().mkpath(main + QStringLiteral("/node_modules/x")));
  writeText(main + QStringLiteral("/src/a.txt"), "a\n");
  writeText(main + QStringLiteral("/.gitignore"), "node_modules/\n");
  ASSERT_TRUE(workbenchrig::gitSucceeds(main, {"init", "-q", "-b", "main"}));
  ASSERT_TRUE(workbenchrig::gitSucceeds(main, {"add", "-A"}));
  ASSERT_TRUE(workbenchrig::gitSucceeds(main, {"commit", "-q", "-m", "start"}));
  ASSERT_TRUE(workbenchrig::gitSucceeds(main, {"worktree", "add", "-q", "-b", "side", QDir::homePath() + QStringLiteral("/src/proj-side")}));
  writeText(main + QStringLiteral("/node_modules/x/i.js"), "i\n");
  writeText(main + QStringLiteral("/b.txt"), "b\n");
  {
    WorkspaceStore workspaces;  // over the app's file in this HOME
    const std::optional<WorkspaceProject> project = workspaces.addProject(main);
    ASSERT_TRUE(project.has_value());
    workspaces.selectWorktree(main, project->id);
    QSettings settings(QDir::homePath() + QStringLiteral("/.config/Ambrel/ambrel.conf"), QSettings::IniFormat);
    settings.setValue(QStringLiteral("workbench.rightPanelOpen"), QStringLiteral("true"));
  }
  // An agent card of the last run, asleep in the main worktree.
  ASSERT_TRUE(testenv::writeFile(QDir::homePath() + QStringLiteral("/.ambrel/cockpit.json"),
                                 QJsonDocument(QJsonObject{{"slots", QJsonArray{QJsonObject{{"cwd", main}, {"name", "agent"}}}}})
                                     .toJson()));
  startApp();
  ASSERT_FALSE(openCockpit().isEmpty()) << debuglog::text().toStdString();

  // 1. Two sections, the main one open with its badge and one altered file (b.txt).
  ASSERT_TRUE(testenv::waitUntil(
      [] {
        return explorerField("section:main").endsWith("|open|primary|1") && !explorerField("section:side").isEmpty() &&
               explorerField("entry:src").endsWith("|-");
      },
      kColumnsDeadline))
      << debuglog::events("explorer_panel").join('\n').toStdString();
  EXPECT_TRUE(explorerField("entry:b.txt").endsWith("|U"));
  EXPECT_NE(explorerField("route:explorer"), "none");

  // 2. src opens; a save turns a.txt's letter into M and the count into 2.
  for (int attempt = 0; attempt < 3 && explorerField("entry:src/a.txt").isEmpty(); ++attempt) {
    clickAt(explorerField("entry:src").section('|', 0, 0));
    testenv::waitUntil([] { return !explorerField("entry:src/a.txt").isEmpty(); }, std::chrono::seconds(20));
  }
  ASSERT_TRUE(explorerField("entry:src/a.txt").endsWith("|-")) << debuglog::events("explorer_panel").join('\n').toStdString();
  QElapsedTimer latency;
  latency.start();
  writeText(main + QStringLiteral("/src/a.txt"), "a\nx\n");
  EXPECT_TRUE(testenv::waitUntil(
      [] { return explorerField("entry:src/a.txt").endsWith("|M") && explorerField("section:main").endsWith("|2"); },
      kColumnsDeadline));
  std::printf("explorer: a save reached the badge in %lld ms\n", static_cast<long long>(latency.elapsed()));
  EXPECT_TRUE(testenv::waitUntil([] { return navigatorCount("main") == "2"; }, kColumnsDeadline))
      << "the navigator's row: " << navigatorCount("main").toStdString();
  std::printf("navigator: a save reached the row in %lld ms\n", static_cast<long long>(latency.elapsed()));

  // 3. A commit made outside the app changes only .git: the letter goes and the count is 1 again.
  ASSERT_TRUE(workbenchrig::gitSucceeds(main, {"commit", "-qam", "x"}));
  EXPECT_TRUE(testenv::waitUntil(
      [] { return explorerField("entry:src/a.txt").endsWith("|-") && explorerField("section:main").endsWith("|1"); },
      kColumnsDeadline));
  EXPECT_TRUE(testenv::waitUntil([] { return navigatorCount("main") == "1"; }, kColumnsDeadline))
      << navigatorCount("main").toStdString();

  // 3b. The agent card's row wakes it; the agent edits a.txt: the explorer and the row count it.
  EXPECT_TRUE(wakeTheAgentAndType(main, "/append src/a.txt by the agent",
                                  [&] { return readText(main + QStringLiteral("/src/a.txt")).contains("by the agent"); }));
  EXPECT_TRUE(testenv::waitUntil(
      [] { return explorerField("section:main").endsWith("|2") && navigatorCount("main") == "2"; }, kColumnsDeadline))
      << explorerField("section:main").toStdString() << " / " << navigatorCount("main").toStdString();

  // 4. The source-control tab shows the same store's untracked file.
  const qsizetype panels = count("source_control_panel");
  clickAt(explorerField("route:sourceControl"));
  EXPECT_FALSE(nextEvent("source_control_panel", panels, [](const QString& l) { return l.contains("row:b.txt="); }).isEmpty())
      << debuglog::text().toStdString();

  // Quit and relaunch: the route, the open section and src come back from the workspace file.
  quitFromTheMenu();
  {
    WorkspaceStore workspaces;
    EXPECT_EQ(workspaces.rightPanelRoute(), RightPanelRoute::sourceControl);
    EXPECT_TRUE(workspaces.isDirectoryExpanded(main + QStringLiteral("/src")));
    workspaces.setRightPanelRoute(RightPanelRoute::explorer);
  }
  startApp();
  ASSERT_FALSE(openCockpit().isEmpty()) << debuglog::text().toStdString();
  EXPECT_TRUE(testenv::waitUntil([] { return !explorerField("entry:src/a.txt").isEmpty(); }, kColumnsDeadline))
      << debuglog::events("explorer_panel").join('\n').toStdString();
}

}  // namespace

TEST_F(WorkbenchDesktop, RowMenusMakeAWorktreeAndCopyAQuotedMergeCommandAndThePath) {
  ASSERT_TRUE(testenv::installFakeAgent());
  const QString demo = QDir::homePath() + QStringLiteral("/src/demo");
  const QString tree = QDir::homePath() + QStringLiteral("/src/wt-9");
  const QString branch = QStringLiteral("a$(touch${IFS}p)");
  ASSERT_TRUE(QDir().mkpath(demo));
  ASSERT_TRUE(workbenchrig::gitSucceeds(demo, {"init", "-q", "-b", "main"}));
  ASSERT_TRUE(workbenchrig::gitSucceeds(demo, {"commit", "-q", "--allow-empty", "-m", "start"}));
  ASSERT_TRUE(workbenchrig::gitSucceeds(demo, {"worktree", "add", "-q", "-b", branch, tree}));
  {
    WorkspaceStore workspaces;  // over the app's file in this HOME
    ASSERT_TRUE(workspaces.addProject(demo).has_value());
  }
  startApp();
  ASSERT_FALSE(openCockpit().isEmpty()) << debuglog::text().toStdString();
  // The branch's row measured (merged and clean) before anything else is asked.
  ASSERT_FALSE(nextEvent("navigator_rows", 0, [&](const QString& line) {
                 return rowsMeasured(line) && !debuglog::field(line, branch).isEmpty();
               }).isEmpty())
      << debuglog::text().toStdString();

  // 1. The project's new worktree: the proposed name replaced by the one typed, then Return.
  ASSERT_TRUE(chooseFromRowMenu(QStringLiteral("project:demo"), QStringLiteral("Navigator New Worktree"), kColumnsDeadline)) << debuglog::text().toStdString();
  ASSERT_FALSE(desktop_.findWindow(localized(QStringLiteral("Worktree Sheet Title"))).isEmpty()) << desktop_.describe().toStdString();
  desktop_.run("xdotool", {"key", "ctrl+a"});
  desktop_.run("xdotool", {"type", "feat-y"});
  desktop_.run("xdotool", {"key", "Return"});
  const QString made = QDir::homePath() + QStringLiteral("/src/demo-worktrees/feat-y");
  EXPECT_TRUE(testenv::waitUntil([&] { return testagent::recordedFolders().contains(made); }, kColumnsDeadline))
      << testagent::recordedFolders().join(' ').toStdString() << debuglog::text().toStdString();
  // Its row joins the navigator, above the branch's row, before the branch's menus are used.
  ASSERT_TRUE(navigatorRow(QStringLiteral("feat-y"), kColumnsDeadline).isValid()) << debuglog::text().toStdString();

  // 2. The merge command: quoted on the clipboard, and run by sh it merges and creates nothing.
  const auto clipboard = [&] { return QString::fromUtf8(desktop_.output("xclip", {"-o", "-selection", "clipboard"})); };
  // The worktree's row is titled by its branch.
  ASSERT_TRUE(chooseFromRowMenu(branch, QStringLiteral("Worktree Copy Merge Command"), kColumnsDeadline)) << debuglog::text().toStdString();
  const QString command = QStringLiteral("git merge '") + branch + QStringLiteral("'");
  EXPECT_TRUE(testenv::waitUntil([&] { return clipboard() == command; }, kColumnsDeadline)) << clipboard().toStdString();
  const QString scratch = QDir::homePath() + QStringLiteral("/scratch");
  ASSERT_TRUE(workbenchrig::gitSucceeds(QDir::homePath(), {"clone", "-q", demo, scratch}));
  ASSERT_TRUE(workbenchrig::gitSucceeds(scratch, {"fetch", "-q", "origin", QStringLiteral("refs/heads/") + branch + ":refs/heads/" + branch}));
  QProcess sh;
  sh.setWorkingDirectory(scratch);
  sh.start(QStringLiteral("sh"), {QStringLiteral("-c"), clipboard()});
  ASSERT_TRUE(sh.waitForFinished(60000));
  EXPECT_EQ(sh.exitCode(), 0) << sh.readAllStandardError().toStdString();
  EXPECT_FALSE(QFile::exists(scratch + QStringLiteral("/p")));

  // 3. The path: whole on the clipboard.
  ASSERT_TRUE(chooseFromRowMenu(branch, QStringLiteral("Worktree Copy Path"), kColumnsDeadline)) << debuglog::text().toStdString();
  EXPECT_TRUE(testenv::waitUntil([&] { return clipboard() == tree; }, kColumnsDeadline)) << clipboard().toStdString();

  // 4. From the moment the new worktree's row joined, no row took another's place under the
  // pointer: the listings that followed (the watch sees the app's own `git worktree add`) showed
  // every worktree as last measured until it was measured again.
  const QStringList names = {QStringLiteral("main"), QStringLiteral("feat-y"), branch};
  const auto topToBottom = [&](const QString& line) {
    QStringList shown;
    for (const QString& name : names)
      if (debuglog::rect(debuglog::field(line, name)).isValid()) shown.append(name);
    std::sort(shown.begin(), shown.end(), [&](const QString& a, const QString& b) {
      return debuglog::rect(debuglog::field(line, a)).y() < debuglog::rect(debuglog::field(line, b)).y();
    });
    return shown;
  };
  const QStringList lines = debuglog::events(QStringLiteral("navigator_rows"));
  const auto joined = std::find_if(lines.cbegin(), lines.cend(),
                                   [](const QString& line) { return !debuglog::field(line, "feat-y").isEmpty(); });
  ASSERT_NE(joined, lines.cend());
  for (auto line = joined; line != lines.cend(); ++line) {
    if (topToBottom(*line).size() != names.size()) continue;
    EXPECT_EQ(topToBottom(*line).join(u','), names.join(u',')) << line->toStdString() << '\n'
                                                                << lines.join('\n').toStdString();
  }
}

namespace {

// The stored worktree order of a project, as the app's file holds it.
std::optional<QStringList> storedWorktreeOrder(const QString& projectId) {
  return WorkspaceStore(WorkspaceStore::file()).navigatorWorktreeOrder(projectId);
}

TEST_F(WorkbenchDesktop, TheChipSwitchesWorkspacesAndAWorktreeIsDraggedBelowAnother) {
  const QString demo = QDir::homePath() + QStringLiteral("/src/demo");
  ASSERT_TRUE(QDir().mkpath(demo));
  ASSERT_TRUE(workbenchrig::gitSucceeds(demo, {"init", "-q", "-b", "main"}));
  ASSERT_TRUE(workbenchrig::gitSucceeds(demo, {"commit", "-q", "--allow-empty", "-m", "start"}));
  for (const char* tree : {"wt-1", "wt-2"})
    ASSERT_TRUE(workbenchrig::gitSucceeds(demo, {"worktree", "add", "-q", "-b", tree, QDir::homePath() + "/src/" + tree}));
  QString alpha, beta, project;
  {
    WorkspaceStore workspaces;  // over the app's file in this HOME
    const std::optional<WorkspaceProject> added = workspaces.addProject(demo);
    ASSERT_TRUE(added.has_value());
    project = added->id;
    alpha = workspaces.active()->id;
    workspaces.renameWorkspace(alpha, QStringLiteral("Alpha"));
    beta = workspaces.createWorkspace(QStringLiteral("Beta")).id;
    workspaces.switchToWorkspace(alpha);
  }
  startApp();
  ASSERT_FALSE(openCockpit().isEmpty()) << debuglog::text().toStdString();
  const auto rowsReading = [&](const QString& title) {
    return nextEvent("navigator_rows", 0, [&](const QString& line) {
      return debuglog::field(line, "ws-chip-title") == title && (title != "Alpha" || !debuglog::field(line, "wt-2").isEmpty());
    });
  };
  QString rows = rowsReading("Alpha");
  ASSERT_FALSE(rows.isEmpty()) << debuglog::text().toStdString();

  // The chip opens the picker with the checkmark on Alpha; Beta is chosen.
  const auto choose = [&](const QString& id, const QString& checked) {
    const qsizetype seen = count("workspace_picker");
    clickAt(debuglog::field(latestEvent("navigator_rows", [](const QString&) { return true; }), "ws-chip"));
    const QString picker = nextEvent("workspace_picker", seen, [](const QString&) { return true; });
    ASSERT_FALSE(picker.isEmpty()) << debuglog::text().toStdString();
    EXPECT_EQ(debuglog::field(picker, "checked"), checked);
    clickAt(debuglog::field(picker, "ws:" + id));
  };
  choose(beta, "Alpha");
  EXPECT_TRUE(testenv::waitUntil([&] { return WorkspaceStore(WorkspaceStore::file()).activeId() == beta; },
                                 kColumnsDeadline));
  EXPECT_FALSE(rowsReading("Beta").isEmpty()) << debuglog::text().toStdString();
  const qsizetype beforeBack = count("navigator_rows");
  choose(alpha, "Beta");
  // The rows are read once every worktree is measured: one still measuring may yet move.
  rows = nextEvent("navigator_rows", beforeBack, [](const QString& line) {
    return debuglog::field(line, "ws-chip-title") == "Alpha" && !debuglog::field(line, "wt-2").isEmpty() &&
           rowsMeasured(line);
  });
  ASSERT_FALSE(rows.isEmpty()) << debuglog::text().toStdString();

  // wt-1's grip is held and moved in 5-pixel steps into the lower half of wt-2.
  const QRect from = debuglog::rect(debuglog::field(rows, "wt-1"));
  const QRect to = debuglog::rect(debuglog::field(rows, "wt-2"));
  ASSERT_TRUE(from.isValid() && to.isValid()) << rows.toStdString();
  const QPoint grip(from.x() + 8, from.center().y());
  const QPoint target(to.x() + 60, to.y() + to.height() * 3 / 4);
  desktop_.run("xdotool", {"mousemove", QString::number(grip.x()), QString::number(grip.y())});
  desktop_.run("xdotool", {"mousedown", "1"});
  for (QPoint at = grip; at.y() < target.y() || at.x() < target.x();) {
    at = QPoint(std::min(at.x() + 5, target.x()), std::min(at.y() + 5, target.y()));
    desktop_.run("xdotool", {"mousemove", QString::number(at.x()), QString::number(at.y())});
  }
  desktop_.run("xdotool", {"mousemove", QString::number(target.x()), QString::number(target.y() + 1)});
  desktop_.run("xdotool", {"mouseup", "1"});
  const QString src = QDir::homePath() + QStringLiteral("/src/");
  const QStringList expected = {QFileInfo(demo).canonicalFilePath(), QFileInfo(src + "wt-2").canonicalFilePath(),
                                QFileInfo(src + "wt-1").canonicalFilePath()};
  EXPECT_TRUE(testenv::waitUntil([&] { return storedWorktreeOrder(project) == expected; }, kColumnsDeadline))
      << storedWorktreeOrder(project).value_or(QStringList()).join(' ').toStdString() << debuglog::text().toStdString();
  // And the rows follow: wt-2 now above wt-1.
  const QString reordered = nextEvent("navigator_rows", 0, [](const QString& line) {
    const QRect one = debuglog::rect(debuglog::field(line, "wt-1")), two = debuglog::rect(debuglog::field(line, "wt-2"));
    return one.isValid() && two.isValid() && two.y() < one.y();
  });
  EXPECT_FALSE(reordered.isEmpty()) << debuglog::text().toStdString();
}

}  // namespace

namespace {

// The centre's newest "workbench_centre" event, once `accept` takes it.
QString centreWhere(const std::function<bool(const QString&)>& accept) {
  QString found;
  testenv::waitUntil(
      [&] {
        // Only the newest line says what the centre shows now: an older one that would match is a
        // page it has left (the same page of another worktree, say).
        const QStringList lines = debuglog::events(QStringLiteral("workbench_centre"));
        if (lines.isEmpty() || !accept(lines.last())) return false;
        found = lines.last();
        return true;
      },
      kColumnsDeadline);
  return found;
}

QString centreOnPage(const QString& page, const std::function<bool(const QString&)>& also = [](const QString&) { return true; }) {
  return centreWhere([&](const QString& line) { return debuglog::field(line, QStringLiteral("page")) == page && also(line); });
}

// The cockpit file's cards, in its order.
QJsonArray storedCards() {
  QFile file(QDir::homePath() + QStringLiteral("/.ambrel/cockpit.json"));
  if (!file.open(QIODevice::ReadOnly)) return {};
  return QJsonDocument::fromJson(file.readAll()).object().value(QStringLiteral("slots")).toArray();
}

// The cockpit file's id of a card in the form the app's events write it.
QString cardId(const QJsonValue& slot) {
  return QUuid::fromString(slot.toObject().value(QStringLiteral("localId")).toString()).toString(QUuid::WithoutBraces);
}

QString storedFocus() {
  const std::optional<AppWorkspace> active = WorkspaceStore(WorkspaceStore::file()).active();
  return active && active->focusedSessionId ? active->focusedSessionId->toString(QUuid::WithoutBraces) : QString();
}

bool sameFolder(const QString& a, const QString& b) {
  return !a.isEmpty() && QFileInfo(a).canonicalFilePath() == QFileInfo(b).canonicalFilePath();
}

}  // namespace

// The centre's walk: the project tiles under the mascot, the project's worktree tiles (the merged
// and clean one left out), the empty worktree and its Agent start, a new worktree from the
// centre's sheet, the supervised start's one preflight dialog, and the all-cards page with the
// standalone starts, which a navigator row leaves.
TEST_F(WorkbenchDesktop, TheCentreWalksProjectsWorktreesAndTheEmptyWorktreeAndKeepsEveryCardInReach) {
  ASSERT_TRUE(testenv::installFakeAgent());
  const QString demo = QDir::homePath() + QStringLiteral("/src/demo");
  const QString nine = QDir::homePath() + QStringLiteral("/src/wt-9");
  const QString done = QDir::homePath() + QStringLiteral("/src/done");
  ASSERT_TRUE(QDir().mkpath(demo));
  ASSERT_TRUE(workbenchrig::gitSucceeds(demo, {"init", "-q", "-b", "main"}));
  ASSERT_TRUE(workbenchrig::gitSucceeds(demo, {"commit", "-q", "--allow-empty", "-m", "start"}));
  // `done` was merged into main and is clean; wt-9 is one commit ahead of main.
  ASSERT_TRUE(workbenchrig::gitSucceeds(demo, {"worktree", "add", "-q", "-b", "done", done}));
  ASSERT_TRUE(workbenchrig::gitSucceeds(done, {"commit", "-q", "--allow-empty", "-m", "finished"}));
  ASSERT_TRUE(workbenchrig::gitSucceeds(demo, {"merge", "-q", "--ff-only", "done"}));
  ASSERT_TRUE(workbenchrig::gitSucceeds(demo, {"worktree", "add", "-q", "-b", "wt-9", nine}));
  ASSERT_TRUE(workbenchrig::gitSucceeds(nine, {"commit", "-q", "--allow-empty", "-m", "nine"}));
  {
    WorkspaceStore workspaces;  // over the app's file in this HOME
    ASSERT_TRUE(workspaces.addProject(demo).has_value());
    workspaces.selectWorktree(std::nullopt, std::nullopt);
    workspaces.selectProject(std::nullopt);
  }
  ASSERT_TRUE(testenv::writeFile(QDir::homePath() + QStringLiteral("/.ambrel/cockpit.json"), "{\"slots\": []}"));
  startApp();
  ASSERT_FALSE(openCockpit().isEmpty()) << debuglog::text().toStdString();

  // 1. The project page: the demo tile counts main and wt-9.
  // The count follows the worktrees' statuses, measured after the first listing.
  const QString two = localizedFormat(QStringLiteral("Navigator Project Tile Meta"), {"2"});
  const QString projects = centreOnPage("projects", [&](const QString& l) { return debuglog::field(l, "count:demo") == two; });
  ASSERT_FALSE(projects.isEmpty()) << debuglog::events("workbench_centre").join('\n').toStdString();

  // 2. Its tiles: main and wt-9 in one row, wt-9 one commit ahead.
  clickAt(debuglog::field(projects, "project:demo"));
  const QString ahead = localizedFormat(QStringLiteral("Navigator Integration Unmerged Ahead"), {"1"});
  const QString tiles = centreOnPage("worktrees", [&](const QString& l) { return debuglog::field(l, "status:wt-9").contains(ahead); });
  ASSERT_FALSE(tiles.isEmpty()) << debuglog::events("workbench_centre").join('\n').toStdString();
  EXPECT_EQ(debuglog::field(tiles, "rows"), QStringLiteral("demo,wt-9")) << tiles.toStdString();

  // 3. wt-9's head: the empty worktree.
  clickAt(debuglog::field(tiles, "tile:wt-9"));
  const QString empty = centreOnPage("empty", [](const QString& l) { return debuglog::field(l, "agent") != "none"; });
  ASSERT_FALSE(empty.isEmpty()) << debuglog::events("workbench_centre").join('\n').toStdString();

  // 4. Agent: the fake starts in wt-9; the card is first, in full view, and the workspace's focus;
  // the grid's embedded header offers the starts for the worktree.
  const qsizetype fullViews = count("cockpit_tela_cheia");
  clickAt(debuglog::field(empty, "agent"));
  ASSERT_TRUE(testenv::waitUntil([&] { return testagent::recordedFolders().contains(QFileInfo(nine).canonicalFilePath()) ||
                                              testagent::recordedFolders().contains(nine); }, kColumnsDeadline))
      << testagent::recordedFolders().join(' ').toStdString() << debuglog::text().toStdString();
  ASSERT_TRUE(testenv::waitUntil([&] { return !storedCards().isEmpty(); }, kColumnsDeadline));
  const QJsonObject first = storedCards().first().toObject();
  EXPECT_TRUE(sameFolder(first.value("cwd").toString(), nine)) << first.value("cwd").toString().toStdString();
  const QString card = cardId(first);
  EXPECT_TRUE(testenv::waitUntil([&] { return storedFocus() == card; }, kColumnsDeadline)) << storedFocus().toStdString();
  EXPECT_FALSE(nextEvent("cockpit_tela_cheia", fullViews, [&](const QString& l) {
                 return debuglog::field(l, "session") == first.value("name").toString();
               }).isEmpty())
      << debuglog::text().toStdString();
  const QString grid = centreOnPage("grid", [](const QString& l) { return !debuglog::field(l, "startAgentHere").isEmpty(); });
  ASSERT_FALSE(grid.isEmpty()) << debuglog::events("workbench_centre").join('\n').toStdString();
  EXPECT_FALSE(debuglog::field(grid, "startShellHere").isEmpty()) << grid.toStdString();
  EXPECT_TRUE(debuglog::field(grid, "newSession").isEmpty()) << "no standalone start in a worktree's grid";

  // 5. Back on the worktree page through the navigator's project row; New Worktree, feat-x, Return.
  const QRect projectRow = navigatorRow(QStringLiteral("project:demo"), kColumnsDeadline);
  ASSERT_TRUE(projectRow.isValid()) << debuglog::text().toStdString();
  desktop_.click(projectRow.x() + 60, projectRow.center().y());
  const QString back = centreOnPage("worktrees", [](const QString& l) { return debuglog::field(l, "new") != "none"; });
  ASSERT_FALSE(back.isEmpty()) << debuglog::events("workbench_centre").join('\n').toStdString();
  clickAt(debuglog::field(back, "new"));
  ASSERT_FALSE(desktop_.findWindow(localized(QStringLiteral("Worktree Sheet Title"))).isEmpty())
      << desktop_.describe().toStdString();
  desktop_.run("xdotool", {"key", "ctrl+a"});
  desktop_.run("xdotool", {"type", "feat-x"});
  desktop_.run("xdotool", {"key", "Return"});
  const QString made = QDir::homePath() + QStringLiteral("/src/demo-worktrees/feat-x");
  EXPECT_TRUE(testenv::waitUntil([&] { return workbenchrig::gitOutput(demo, {"worktree", "list"}).contains("demo-worktrees/feat-x"); },
                                 kColumnsDeadline))
      << workbenchrig::gitOutput(demo, {"worktree", "list"}).toStdString();
  ASSERT_TRUE(testenv::waitUntil([&] { return testagent::recordedFolders().contains(made); }, kColumnsDeadline))
      << testagent::recordedFolders().join(' ').toStdString() << debuglog::text().toStdString();
  QString madeCard;
  ASSERT_TRUE(testenv::waitUntil(
      [&] {
        for (const QJsonValue& slot : storedCards())
          if (sameFolder(slot.toObject().value("cwd").toString(), made)) madeCard = cardId(slot);
        return !madeCard.isEmpty() && storedFocus() == madeCard;
      },
      kColumnsDeadline))
      << storedFocus().toStdString();

  // 6. Tendrel on main's empty worktree: exactly one window-modal preflight dialog.
  desktop_.click(projectRow.x() + 60, navigatorRow(QStringLiteral("project:demo"), kColumnsDeadline).center().y());
  const QString again = centreOnPage("worktrees", [](const QString& l) { return debuglog::field(l, "tile:demo") != "none" &&
                                                                               !debuglog::field(l, "tile:demo").isEmpty(); });
  ASSERT_FALSE(again.isEmpty()) << debuglog::events("workbench_centre").join('\n').toStdString();
  // The page is built again as the new worktree's status comes in: a click that lands while its
  // tiles are replaced is lost, and is given again on the newest tiles, as a person would.
  QString mainEmpty;
  const auto newest = [] {
    const QStringList lines = debuglog::events(QStringLiteral("workbench_centre"));
    return lines.isEmpty() ? QString() : lines.last();
  };
  ASSERT_TRUE(testenv::waitUntil([&] {
    const QString now = newest();
    if (debuglog::field(now, "page") == "empty" && debuglog::field(now, "tendrel") != "none") {
      mainEmpty = now;
      return true;
    }
    if (debuglog::field(now, "page") == "worktrees" && !debuglog::field(now, "tile:demo").isEmpty())
      clickAt(debuglog::field(now, "tile:demo"));
    testenv::waitUntil([&] { return newest() != now; }, std::chrono::seconds(10));
    return false;
  }, kColumnsDeadline)) << debuglog::events("workbench_centre").join('\n').toStdString();
  ASSERT_FALSE(mainEmpty.isEmpty()) << debuglog::events("workbench_centre").join('\n').toStdString();
  ASSERT_EQ(debuglog::field(mainEmpty, "tendrelEnabled"), QStringLiteral("true"));
  const qsizetype sheets = count("preflight_sheet_shown");
  clickAt(debuglog::field(mainEmpty, "tendrel"));
  const QString sheet = nextEvent("preflight_sheet_shown", sheets, [](const QString&) { return true; });
  ASSERT_FALSE(sheet.isEmpty()) << debuglog::text().toStdString();
  const QString title = debuglog::field(sheet, QStringLiteral("title"));
  ASSERT_FALSE(desktop_.findWindow(title).isEmpty()) << desktop_.describe().toStdString();
  const QStringList windows = desktop_.run("xdotool", {"search", "--onlyvisible", "--name", QRegularExpression::escape(title)})
                                  .split('\n', Qt::SkipEmptyParts);
  EXPECT_EQ(windows.size(), 1) << windows.join(' ').toStdString();
  EXPECT_EQ(count("preflight_sheet_shown"), sheets + 1);
  desktop_.run("xdotool", {"key", "Escape"});
  EXPECT_TRUE(testenv::waitUntil([&] {
    return desktop_.run("xdotool", {"search", "--onlyvisible", "--name", QRegularExpression::escape(title)}).isEmpty();
  }, kColumnsDeadline));

  // 7. The all-cards toggle: both cards in one grid with the standalone starts; a shell started
  // there (in a folder of no project) keeps the page; a navigator worktree row leaves it.
  clickAt(debuglog::field(centreWhere([](const QString& l) { return debuglog::field(l, "allCardsToggle") != "none"; }), "allCardsToggle"));
  const QString all = centreOnPage("allCards", [](const QString& l) {
    return debuglog::field(l, "cards") == "2" && !debuglog::field(l, "newShell").isEmpty() && !debuglog::field(l, "newSession").isEmpty();
  });
  ASSERT_FALSE(all.isEmpty()) << debuglog::events("workbench_centre").join('\n').toStdString();
  EXPECT_EQ(debuglog::field(all, "allCardsOn"), QStringLiteral("true"));
  // The folder chooser takes the keyboard; the folder is typed whole, again while no card came.
  const QString plain = QDir::homePath() + QStringLiteral("/plain");
  ASSERT_TRUE(QDir().mkpath(plain));
  const QString cockpitWindow = desktop_.findWindow(QStringLiteral("Cockpit"));
  clickAt(debuglog::field(all, "newShell"));
  ASSERT_TRUE(testenv::waitUntil([&] { return desktop_.focusedWindow() != cockpitWindow; }, kColumnsDeadline))
      << desktop_.describe().toStdString();
  EXPECT_TRUE(testenv::waitUntil(
      [&] {
        if (desktop_.focusedWindow() != cockpitWindow) {
          desktop_.run("xdotool", {"key", "ctrl+a"});
          desktop_.run("xdotool", {"type", "--delay", "40", plain});
          desktop_.run("xdotool", {"key", "Return"});
        }
        return testenv::waitUntil([] { return storedCards().size() == 3; }, std::chrono::seconds(10));
      },
      kColumnsDeadline))
      << debuglog::text().toStdString();
  const QString three = centreOnPage("allCards", [](const QString& l) { return debuglog::field(l, "cards") == "3"; });
  EXPECT_FALSE(three.isEmpty()) << debuglog::events("workbench_centre").join('\n').toStdString();
  EXPECT_EQ(storedCards().size(), 3);
  const QRect nineRow = navigatorRow(QStringLiteral("wt-9"), kColumnsDeadline);
  ASSERT_TRUE(nineRow.isValid()) << debuglog::text().toStdString();
  desktop_.click(nineRow.x() + 60, nineRow.center().y());
  const QString left = centreOnPage("grid", [](const QString& l) { return debuglog::field(l, "allCardsOn") == "false"; });
  EXPECT_FALSE(left.isEmpty()) << debuglog::events("workbench_centre").join('\n').toStdString();
}

namespace {

// The newest "terminal_drawer" event of the card `card` that `accept` takes, waiting for one.
QString drawerOf(const QString& card, const std::function<bool(const QString&)>& accept = [](const QString&) { return true; }) {
  QString found;
  testenv::waitUntil(
      [&] {
        const QStringList lines = debuglog::events(QStringLiteral("terminal_drawer"));
        for (qsizetype i = lines.size() - 1; i >= 0; --i)
          if (debuglog::field(lines[i], QStringLiteral("card")) == card && accept(lines[i])) {
            found = lines[i];
            return true;
          }
        return false;
      },
      kColumnsDeadline);
  return found;
}

// The newest "terminal_drawer_strip" event of the card `card`, or none.
QString stripOf(const QString& card) {
  const QStringList lines = debuglog::events(QStringLiteral("terminal_drawer_strip"));
  for (qsizetype i = lines.size() - 1; i >= 0; --i)
    if (debuglog::field(lines[i], QStringLiteral("card")) == card) return lines[i];
  return {};
}

// What the fake agent received on its terminal, all of its starts together.
QByteArray agentInput() { return testagent::recordedByAll(QStringLiteral(".input")); }

}  // namespace

// The drawer under a card: opened from the card's strip at 220 with its shell listed and shown and
// its list 180 wide, a second shell from the list's "+" listed first and shown, a word
// double-clicked there offered to the agent and sent into its prompt without a Return, and the
// handle dragged up 100 points: stored once, and every card's drawer follows. The navigator's
// usage strip opens its popup on a click and a click on the strip closes it for good.
TEST_F(WorkbenchDesktop, TheDrawerListsItsShellsSendsASelectionToTheAgentAndSharesItsHeight) {
  ASSERT_TRUE(testenv::installFakeAgent());
  const QString demo = QDir::homePath() + QStringLiteral("/src/drawer-demo");
  ASSERT_TRUE(QDir().mkpath(demo));
  ASSERT_TRUE(workbenchrig::gitSucceeds(demo, {"init", "-q", "-b", "main"}));
  ASSERT_TRUE(workbenchrig::gitSucceeds(demo, {"commit", "-q", "--allow-empty", "-m", "start"}));
  {
    WorkspaceStore workspaces;  // over the app's file in this HOME
    const std::optional<WorkspaceProject> project = workspaces.addProject(demo);
    ASSERT_TRUE(project.has_value());
    workspaces.selectProject(project->id);
    workspaces.selectWorktree(demo, project->id);
  }
  QProcessEnvironment extra;
  extra.insert(QStringLiteral("FAKE_CLAUDE_BRACKETED"), QStringLiteral("1"));
  startApp(extra);
  ASSERT_FALSE(openCockpit().isEmpty()) << debuglog::text().toStdString();
  const QString empty = centreOnPage("empty", [](const QString& l) { return debuglog::field(l, "agent") != "none"; });
  ASSERT_FALSE(empty.isEmpty()) << debuglog::events("workbench_centre").join('\n').toStdString();
  clickAt(debuglog::field(empty, "agent"));
  ASSERT_TRUE(testenv::waitUntil([] { return storedCards().size() == 1 && !testagent::recordedFolders().isEmpty(); }, kColumnsDeadline))
      << debuglog::text().toStdString();
  const QString agent = cardId(storedCards().first());

  // 1. The strip opens the drawer: 220 high, the list 180 wide, one shell listed and shown.
  ASSERT_TRUE(testenv::waitUntil([&] { return !stripOf(agent).isEmpty(); }, kColumnsDeadline)) << debuglog::text().toStdString();
  clickAt(debuglog::field(stripOf(agent), "at"));
  // The drawer's first line can come before its list holds the shell: the line with both counts.
  QString drawer = drawerOf(agent, [](const QString& l) {
    return debuglog::field(l, "terminal") != "none" && !debuglog::field(l, "rows").isEmpty();
  });
  ASSERT_FALSE(drawer.isEmpty()) << debuglog::text().toStdString();
  EXPECT_EQ(debuglog::field(drawer, "height"), QStringLiteral("220"));
  EXPECT_EQ(debuglog::rect(debuglog::field(drawer, "list")).width(), 180) << drawer.toStdString();
  const QStringList firstRows = debuglog::field(drawer, "rows").split('|', Qt::SkipEmptyParts);
  ASSERT_EQ(firstRows.size(), 1) << drawer.toStdString();
  EXPECT_EQ(debuglog::field(drawer, "shown"), firstRows.first());

  // 2. "+" adds a second shell, listed first and shown.
  clickAt(debuglog::field(drawer, "plus"));
  drawer = drawerOf(agent, [](const QString& l) {
    return debuglog::field(l, "rows").split('|', Qt::SkipEmptyParts).size() == 2 && debuglog::field(l, "terminal") != "none";
  });
  ASSERT_FALSE(drawer.isEmpty()) << debuglog::events("terminal_drawer").join('\n').toStdString();
  const QStringList rows = debuglog::field(drawer, "rows").split('|');
  EXPECT_NE(rows.first(), firstRows.first());
  EXPECT_EQ(debuglog::field(drawer, "shown"), rows.first()) << drawer.toStdString();

  // 3. In it `echo hello-drawer` on a cleared screen; the word double-clicked on its first line
  // offers the send button within the poll's second.
  const QRect terminal = debuglog::rect(debuglog::field(drawer, "terminal"));
  ASSERT_TRUE(terminal.isValid()) << drawer.toStdString();
  desktop_.click(terminal.center().x(), terminal.center().y());
  // A busy machine may take the keys before the shell's prompt, or the clicks before the output:
  // the line is typed and the word double-clicked again, as a person would.
  QString send;
  for (int attempt = 0; attempt < 4 && send.isEmpty(); ++attempt) {
    const qsizetype seen = count(QStringLiteral("terminal_drawer"));
    desktop_.run("xdotool", {"type", "--delay", "30", "clear; echo hello-drawer"});
    desktop_.run("xdotool", {"key", "Return"});
    const QPoint word(terminal.x() + 20, terminal.y() + 5);
    desktop_.run("xdotool", {"mousemove", QString::number(word.x()), QString::number(word.y()), "click", "--repeat", "2",
                             "--delay", "80", "1"});
    send = nextEvent(QStringLiteral("terminal_drawer"), seen, [&](const QString& l) {
      return debuglog::field(l, "card") == agent && debuglog::field(l, "send") != "none";
    }, std::chrono::seconds(20));
  }
  ASSERT_FALSE(send.isEmpty()) << debuglog::events("terminal_drawer").join('\n').toStdString();
  EXPECT_TRUE(debuglog::field(send, "sendTitle").endsWith(localized(QStringLiteral("Terminal Send To Session"))))
      << send.toStdString();

  // 4. The send types the word into the agent inside the paste markers, with no Return; the agent
  // card then has the keyboard.
  clickAt(debuglog::field(send, "send"));
  EXPECT_TRUE(testenv::waitUntil([] { return agentInput().contains("\x1b[200~hello-drawer\x1b[201~"); }, kColumnsDeadline))
      << agentInput().toStdString();
  EXPECT_FALSE(agentInput().contains("hello-drawer\x1b[201~\r")) << agentInput().toStdString();
  desktop_.run("xdotool", {"type", "k"});
  EXPECT_TRUE(testenv::waitUntil([] { return agentInput().endsWith("\x1b[201~k"); }, kColumnsDeadline))
      << agentInput().toStdString();

  // 5. A shell card in the same worktree with its drawer open; its handle dragged 100 up: 320
  // stored, and back in the grid the agent's drawer is 320 as well.
  clickAt(debuglog::field(centreOnPage("grid", [](const QString& l) { return !debuglog::field(l, "startShellHere").isEmpty(); }),
                  "startShellHere"));
  // The shell card is the one whose strip is not the agent's.
  QString shellCard;
  ASSERT_TRUE(testenv::waitUntil(
      [&] {
        for (const QString& line : debuglog::events(QStringLiteral("terminal_drawer_strip")))
          if (debuglog::field(line, QStringLiteral("card")) != agent) shellCard = debuglog::field(line, QStringLiteral("card"));
        return !shellCard.isEmpty();
      },
      kColumnsDeadline))
      << debuglog::text().toStdString();
  clickAt(debuglog::field(stripOf(shellCard), "at"));
  const QString shellDrawer = drawerOf(shellCard, [](const QString& l) { return debuglog::field(l, "handle") != "none"; });
  ASSERT_FALSE(shellDrawer.isEmpty()) << debuglog::text().toStdString();
  const QPoint handle = debuglog::point(debuglog::field(shellDrawer, "handle"));
  desktop_.run("xdotool", {"mousemove", QString::number(handle.x()), QString::number(handle.y())});
  desktop_.run("xdotool", {"mousedown", "1"});
  for (const int dy : {5, 30, 60, 90, 100})
    desktop_.run("xdotool", {"mousemove", QString::number(handle.x()), QString::number(handle.y() - dy)});
  desktop_.run("xdotool", {"mouseup", "1"});
  EXPECT_TRUE(testenv::waitUntil([] { return storedSetting(QStringLiteral("cockpit.terminalDrawerHeight")).toDouble() == 320; },
                                 kColumnsDeadline))
      << storedSetting(QStringLiteral("cockpit.terminalDrawerHeight")).toString().toStdString();
  EXPECT_FALSE(drawerOf(shellCard, [](const QString& l) { return debuglog::field(l, "height") == "320"; }).isEmpty());
  clickAt(debuglog::field(centreOnPage("grid", [](const QString& l) { return !debuglog::field(l, "backToGrid").isEmpty(); }), "backToGrid"));
  EXPECT_FALSE(drawerOf(agent, [](const QString& l) { return debuglog::field(l, "height") == "320"; }).isEmpty())
      << debuglog::events("terminal_drawer").join('\n').toStdString();

  // 6. The usage strip: a click opens the popup, a click on the strip closes it without opening it
  // again.
  QString footer;
  ASSERT_TRUE(testenv::waitUntil([&] { return !(footer = latestEvent("usage_footer", [](const QString&) { return true; })).isEmpty(); },
                                 kColumnsDeadline))
      << debuglog::text().toStdString();
  EXPECT_FALSE(debuglog::field(footer, "fleet").isEmpty()) << footer.toStdString();
  const qsizetype before = count("usage_footer");
  clickAt(debuglog::field(footer, "at"));
  ASSERT_FALSE(nextEvent("usage_footer", before, [](const QString& l) { return debuglog::field(l, "popover") == "open"; }).isEmpty())
      << debuglog::events("usage_footer").join('\n').toStdString();
  const qsizetype opened = count("usage_footer");
  clickAt(debuglog::field(footer, "at"));
  ASSERT_FALSE(nextEvent("usage_footer", opened, [](const QString& l) { return debuglog::field(l, "popover") == "closed"; }).isEmpty())
      << debuglog::events("usage_footer").join('\n').toStdString();
  // Had the closing press been replayed to the strip, the popup would be open again and a third
  // click would close it; it opens.
  const qsizetype shut = count("usage_footer");
  clickAt(debuglog::field(footer, "at"));
  EXPECT_FALSE(nextEvent("usage_footer", shut, [](const QString& l) { return debuglog::field(l, "popover") == "open"; }).isEmpty())
      << debuglog::events("usage_footer").join('\n').toStdString();
  EXPECT_EQ(debuglog::field(latestEvent("usage_footer", [](const QString&) { return true; }), "popover"), QStringLiteral("open"));
}

namespace {

// The newest "cockpit_tela_cheia" line, or empty: the card that came to the full view last.
QString lastFullView() {
  const QStringList lines = debuglog::events(QStringLiteral("cockpit_tela_cheia"));
  return lines.isEmpty() ? QString() : debuglog::field(lines.last(), QStringLiteral("session"));
}

// Long beside the two seconds a row takes, short beside anything else that would list the rows
// again: without a watch of its own, a row waits for a refresh or a click.
constexpr auto kRowDeadline = std::chrono::seconds(20);

// Whether an "explorer_panel" event so far showed a section open.
bool anyExplorerSectionOpened() {
  for (const QString& line : debuglog::events(QStringLiteral("explorer_panel")))
    if (line.contains(QStringLiteral("|open|"))) return true;
  return false;
}

}  // namespace

// Cards the user starts, as a new user starts them: from the first page ("+ New Session" with no
// project yet, in a repository) the card is shown and what is typed next reaches its agent, also
// once the repository has been listed as a project; on the All Cards page with that card in full
// view, a terminal from the grid's Terminal button takes the full view and the keyboard; and with
// the keyboard in that terminal back in the grid, Ctrl+Shift+J opens its drawer and leaves the page
// where it was (the workspace still names the agent as its card).
TEST_F(WorkbenchDesktop, ACardTheUserStartsIsShownWithTheKeyboardAndADrawerLeavesThePage) {
  ASSERT_TRUE(testenv::installFakeAgent());
  const QString repo = QDir::homePath() + QStringLiteral("/src/first");
  const QString plain = QDir::homePath() + QStringLiteral("/plain");
  ASSERT_TRUE(QDir().mkpath(repo));
  ASSERT_TRUE(QDir().mkpath(plain));
  ASSERT_TRUE(workbenchrig::gitSucceeds(repo, {"init", "-q", "-b", "main"}));
  ASSERT_TRUE(workbenchrig::gitSucceeds(repo, {"commit", "-q", "--allow-empty", "-m", "start"}));
  ASSERT_TRUE(testenv::writeFile(QDir::homePath() + QStringLiteral("/.ambrel/cockpit.json"), "{\"slots\": []}"));
  startApp();
  ASSERT_FALSE(openCockpit().isEmpty()) << debuglog::text().toStdString();
  const QString cockpitWindow = desktop_.findWindow(QStringLiteral("Cockpit"));
  // Clicks the centre's `button` where its newest line puts it (again every 10 s while no folder
  // chooser came: a click while the page still settles is lost) and, once the chooser has the
  // keyboard, types `folder` and Return, again while no new card came.
  const auto startIn = [&](const QString& button, const QString& folder, qsizetype cards) {
    auto lastClick = std::chrono::steady_clock::now() - std::chrono::seconds(20);
    return testenv::waitUntil(
        [&] {
          if (storedCards().size() == cards) return true;
          if (desktop_.focusedWindow() != cockpitWindow) {
            desktop_.run("xdotool", {"key", "ctrl+a"});
            desktop_.run("xdotool", {"type", "--delay", "40", folder});
            desktop_.run("xdotool", {"key", "Return"});
            testenv::waitUntil([&] { return storedCards().size() == cards; }, std::chrono::seconds(10));
          } else if (std::chrono::steady_clock::now() - lastClick > std::chrono::seconds(10)) {
            const QString at = debuglog::field(latestEvent("workbench_centre", [&](const QString& l) {
              return debuglog::point(debuglog::field(l, button)).x() >= 0;
            }), button);
            if (debuglog::point(at).x() >= 0) clickAt(at);
            lastClick = std::chrono::steady_clock::now();
            testenv::waitUntil([&] { return desktop_.focusedWindow() != cockpitWindow; }, std::chrono::seconds(5));
          }
          return storedCards().size() == cards;
        },
        kColumnsDeadline);
  };

  // Types a line that makes `file` into the shell with the keyboard, again while it has not come
  // (a shell still starting lets the first keys pass).
  const auto typedIntoAShell = [&](const QString& file) {
    return testenv::waitUntil(
        [&] {
          desktop_.run("xdotool", {"type", "--delay", "30", "echo typed > " + file});
          desktop_.run("xdotool", {"key", "Return"});
          return testenv::waitUntil([&] { return QFileInfo::exists(file); }, std::chrono::seconds(10));
        },
        kColumnsDeadline);
  };

  // 1. The first page: "+ New Session", the repository, Return. The card is shown in full view and
  // the words typed next reach its agent (a space the button took would ask for a folder again).
  const QString first = centreOnPage("projects", [](const QString& l) { return debuglog::field(l, "newSession") != "none"; });
  ASSERT_FALSE(first.isEmpty()) << debuglog::events("workbench_centre").join('\n').toStdString();
  ASSERT_TRUE(startIn("newSession", repo, 1)) << debuglog::text().toStdString();
  const QString shown = centreWhere([](const QString& l) {
    return debuglog::field(l, "page") != "projects" && debuglog::field(l, "cards") == "1" &&
           !debuglog::field(l, "backToGrid").isEmpty();
  });
  ASSERT_FALSE(shown.isEmpty()) << debuglog::events("workbench_centre").join('\n').toStdString();
  EXPECT_EQ(lastFullView(), QStringLiteral("first"));
  ASSERT_TRUE(testenv::waitUntil([] { return !testagent::recordedFolders().isEmpty(); }, kColumnsDeadline));
  desktop_.run("xdotool", {"type", "--delay", "40", "two words"});
  EXPECT_TRUE(testenv::waitUntil([] { return agentInput().contains("two words"); }, kColumnsDeadline))
      << agentInput().toStdString();
  // The repository is listed as a project: the centre stays on the card's worktree.
  ASSERT_TRUE(testenv::waitUntil(
      [] {
        const std::optional<AppWorkspace> active = WorkspaceStore(WorkspaceStore::file()).active();
        return active && active->projects.size() == 1;
      },
      kColumnsDeadline));
  const QString kept = centreOnPage("grid", [](const QString& l) { return debuglog::field(l, "cards") == "1"; });
  EXPECT_FALSE(kept.isEmpty()) << debuglog::events("workbench_centre").join('\n').toStdString();
  EXPECT_EQ(desktop_.focusedWindow(), cockpitWindow) << "no second folder chooser";
  const QString agentCard = cardId(storedCards().first());
  EXPECT_EQ(storedFocus(), agentCard);

  // 2. All Cards, the agent still in full view: the grid's Terminal in the plain folder. The shell
  // takes the full view, and the line typed next runs in it.
  clickAt(debuglog::field(centreWhere([](const QString& l) { return debuglog::field(l, "allCardsToggle") != "none"; }),
                          "allCardsToggle"));
  const QString all = centreOnPage("allCards", [](const QString& l) {
    return !debuglog::field(l, "newShell").isEmpty() && !debuglog::field(l, "backToGrid").isEmpty();
  });
  ASSERT_FALSE(all.isEmpty()) << debuglog::events("workbench_centre").join('\n').toStdString();
  ASSERT_TRUE(startIn("newShell", plain, 2)) << debuglog::text().toStdString();
  EXPECT_TRUE(testenv::waitUntil([] { return lastFullView() == QStringLiteral("plain"); }, kColumnsDeadline))
      << debuglog::events("cockpit_tela_cheia").join('\n').toStdString();
  EXPECT_TRUE(typedIntoAShell(QDir::homePath() + QStringLiteral("/typed-in-the-new-shell")));
  EXPECT_FALSE(centreOnPage("allCards").isEmpty()) << debuglog::events("workbench_centre").join('\n').toStdString();

  // 3. The agent brought back to the full view from its line in the Teams sidebar (the workspace
  // names it again), then Back to grid and the keyboard given to the shell by a click in its
  // terminal. Ctrl+Shift+J opens the shell's drawer, whose shell then has the keys, and no card
  // comes to the full view.
  const QString shellCard = cardId(storedCards().first());
  ASSERT_NE(shellCard, agentCard);
  QString sidebar;
  ASSERT_TRUE(testenv::waitUntil(
      [&] {
        const QStringList lines = debuglog::events(QStringLiteral("teams_sidebar"));
        sidebar = lines.isEmpty() ? QString() : lines.last();
        return !debuglog::field(sidebar, "card:" + agentCard).isEmpty();
      },
      kColumnsDeadline))
      << debuglog::events("teams_sidebar").join('\n').toStdString();
  const QStringList agentLine = debuglog::field(sidebar, "card:" + agentCard).split(',');
  desktop_.click(agentLine[0].toInt(), agentLine[1].toInt());
  ASSERT_TRUE(testenv::waitUntil([&] { return lastFullView() == QStringLiteral("first") && storedFocus() == agentCard; },
                                 kColumnsDeadline))
      << debuglog::events("cockpit_tela_cheia").join('\n').toStdString();
  clickAt(debuglog::field(centreOnPage("allCards", [](const QString& l) { return !debuglog::field(l, "backToGrid").isEmpty(); }),
                          "backToGrid"));
  ASSERT_FALSE(centreOnPage("allCards", [](const QString& l) {
                 return debuglog::field(l, "cards") == "2" && debuglog::field(l, "backToGrid").isEmpty();
               }).isEmpty())
      << debuglog::events("workbench_centre").join('\n').toStdString();
  ASSERT_TRUE(testenv::waitUntil([&] { return !stripOf(shellCard).isEmpty(); }, kColumnsDeadline));
  const QPoint strip = debuglog::point(debuglog::field(stripOf(shellCard), "at"));
  desktop_.click(strip.x(), strip.y() - 60);
  const QString typedC = QDir::homePath() + QStringLiteral("/typed-in-the-drawer");
  const qsizetype fullViews = count("cockpit_tela_cheia");
  desktop_.run("xdotool", {"key", "ctrl+shift+j"});
  const QString drawer = drawerOf(shellCard, [](const QString& l) { return debuglog::field(l, "terminal") != "none"; });
  ASSERT_FALSE(drawer.isEmpty()) << "the card in full view: " << lastFullView().toStdString() << "\n"
                                << debuglog::events("terminal_drawer").join('\n').toStdString();
  EXPECT_TRUE(typedIntoAShell(typedC));
  EXPECT_EQ(count("cockpit_tela_cheia"), fullViews) << debuglog::events("cockpit_tela_cheia").join('\n').toStdString();
  EXPECT_FALSE(centreOnPage("allCards", [](const QString& l) { return debuglog::field(l, "backToGrid").isEmpty(); }).isEmpty())
      << debuglog::events("workbench_centre").join('\n').toStdString();
}

// Every listed worktree's row follows edits made outside the app and by an agent, and a commit
// made outside, with every explorer section closed: two repositories, one with a linked worktree
// where a sleeping agent card lives.
TEST_F(WorkbenchDesktop, EveryWorktreeRowFollowsEditsOnDiskWithTheExplorerSectionsClosed) {
  ASSERT_TRUE(testenv::installFakeAgent());
  const QString proj = QDir::homePath() + QStringLiteral("/src/proj");
  const QString feat = QDir::homePath() + QStringLiteral("/src/wt-feat");
  const QString lib = QDir::homePath() + QStringLiteral("/src/lib");
  for (const auto& [folder, branch] : {std::pair{proj, "main"}, std::pair{lib, "trunk"}}) {
    ASSERT_TRUE(QDir().mkpath(folder));
    writeText(folder + QStringLiteral("/README.md"), "readme\n");
    ASSERT_TRUE(workbenchrig::gitSucceeds(folder, {"init", "-q", "-b", branch}));
    ASSERT_TRUE(workbenchrig::gitSucceeds(folder, {"add", "-A"}));
    ASSERT_TRUE(workbenchrig::gitSucceeds(folder, {"commit", "-q", "-m", "start"}));
  }
  ASSERT_TRUE(workbenchrig::gitSucceeds(proj, {"worktree", "add", "-q", "-b", "wt-feat", feat}));
  writeText(proj + QStringLiteral("/b.txt"), "b\n");
  {
    WorkspaceStore workspaces;  // over the app's file in this HOME; nothing selected, no section open
    ASSERT_TRUE(workspaces.addProject(proj).has_value());
    ASSERT_TRUE(workspaces.addProject(lib).has_value());
  }
  ASSERT_TRUE(testenv::writeFile(QDir::homePath() + QStringLiteral("/.ambrel/cockpit.json"),
                                 QJsonDocument(QJsonObject{{"slots", QJsonArray{QJsonObject{{"cwd", feat}, {"name", "agent"}}}}})
                                     .toJson()));
  startApp();
  ASSERT_FALSE(openCockpit().isEmpty()) << debuglog::text().toStdString();
  ASSERT_TRUE(testenv::waitUntil(
      [] { return navigatorCount("main") == "1" && navigatorCount("wt-feat") == "0" && navigatorCount("trunk") == "0"; },
      kColumnsDeadline))
      << debuglog::events("navigator_rows").join('\n').toStdString();
  // The rows' watch has walked the three worktrees.
  ASSERT_FALSE(nextEvent("worktree_row_watch", 0, [](const QString& line) {
                 return debuglog::field(line, "roots") == "3";
               }).isEmpty())
      << debuglog::text().toStdString();

  // Outside edits, one in each worktree: `echo more >> README.md`, `echo y > another.txt`.
  struct Edit {
    QString row;
    QString file;
    QByteArray appended;
    QString count;
  };
  for (const Edit& edit : {Edit{"main", proj + "/README.md", "more\n", "2"}, Edit{"wt-feat", feat + "/another.txt", "y\n", "1"},
                           Edit{"trunk", lib + "/README.md", "more\n", "1"}}) {
    SCOPED_TRACE(edit.row.toStdString());
    QElapsedTimer latency;
    latency.start();
    QFile file(edit.file);
    ASSERT_TRUE(file.open(QIODevice::Append));
    file.write(edit.appended);
    file.close();
    EXPECT_TRUE(testenv::waitUntil([&] { return navigatorCount(edit.row) == edit.count; }, kRowDeadline))
        << edit.row.toStdString() << " shows " << navigatorCount(edit.row).toStdString();
    std::printf("navigator: an outside edit reached the %s row in %lld ms\n", qPrintable(edit.row),
                static_cast<long long>(latency.elapsed()));
  }

  // A commit made outside changes only the git folder: the linked worktree's row is clean again.
  ASSERT_TRUE(workbenchrig::gitSucceeds(feat, {"add", "-A"}));
  ASSERT_TRUE(workbenchrig::gitSucceeds(feat, {"commit", "-q", "-m", "another"}));
  EXPECT_TRUE(testenv::waitUntil([] { return navigatorCount("wt-feat") == "0"; }, kRowDeadline))
      << navigatorCount("wt-feat").toStdString();

  // The agent card's row wakes it; the agent writes a new file: the row counts it.
  ASSERT_TRUE(wakeTheAgentAndType(feat, "/append agent.txt by the agent",
                                  [&] { return QFile::exists(feat + QStringLiteral("/agent.txt")); }));
  QElapsedTimer latency;
  latency.start();
  EXPECT_TRUE(testenv::waitUntil([] { return navigatorCount("wt-feat") == "1"; }, kRowDeadline))
      << navigatorCount("wt-feat").toStdString();
  std::printf("navigator: the agent's edit reached the wt-feat row in %lld ms\n", static_cast<long long>(latency.elapsed()));
  EXPECT_FALSE(anyExplorerSectionOpened()) << debuglog::events("explorer_panel").join('\n').toStdString();
}

namespace {

// A partial clone on "partial" whose staged rename of x.txt to y.txt needs the blob of x.txt,
// which it lacks: git would fetch it through the remote's upload-pack, which the clone's
// configuration makes leave `marker` first.
QString makePartialClone(const QString& root, const QString& marker) {
  const QString seed = root + "/seed";
  QDir().mkpath(seed);
  workbenchrig::gitOutput(seed, {"init", "-q", "-b", "partial"});
  QByteArray forty;
  for (int i = 1; i <= 40; ++i) forty += "line " + QByteArray::number(i) + '\n';
  writeText(seed + "/x.txt", forty);
  workbenchrig::gitOutput(seed, {"add", "-A"});
  workbenchrig::gitOutput(seed, {"commit", "-q", "-m", "base"});
  workbenchrig::gitOutput(root, {"clone", "-q", "--bare", seed, root + "/origin.git"});
  workbenchrig::gitOutput(root + "/origin.git", {"config", "uploadpack.allowFilter", "true"});
  const QString clone = root + "/clone";
  workbenchrig::gitOutput(root, {"clone", "-q", "--filter=blob:none", "--no-checkout", "file://" + root + "/origin.git", clone});
  workbenchrig::gitOutput(clone, {"read-tree", "HEAD"});
  workbenchrig::gitOutput(clone, {"rm", "-q", "--cached", "x.txt"});
  writeText(clone + "/y.txt", forty + "more\n");
  workbenchrig::gitOutput(clone, {"add", "y.txt"});
  workbenchrig::gitOutput(clone, {"remote", "set-url", "origin", root + "/origin.git"});
  workbenchrig::gitOutput(clone, {"config", "remote.origin.uploadpack", "touch '" + marker + "'; git-upload-pack"});
  return clone;
}

}  // namespace

// The workbench draws the partial clone's row and its source-control panel, with no click: none
// of the app's reads fetches, so the upload-pack the clone names never runs.
TEST_F(WorkbenchDesktop, APartialClonesRowAndPanelRunNotTheTransportItsRemoteNames) {
  const QString marker = QDir::homePath() + "/upload-pack-ran";
  const QString clone = makePartialClone(QDir::homePath() + "/partial", marker);
  const QString lib = QDir::homePath() + "/lib";
  QDir().mkpath(lib);
  workbenchrig::gitOutput(lib, {"init", "-q", "-b", "trunk"});
  writeText(lib + "/README.md", "readme\n");
  {
    QSettings settings(QDir::homePath() + QStringLiteral("/.config/Ambrel/ambrel.conf"), QSettings::IniFormat);
    settings.setValue(QStringLiteral("workbench.rightPanelOpen"), QStringLiteral("true"));
    WorkspaceStore workspaces;  // the app's file in this HOME
    const std::optional<WorkspaceProject> project = workspaces.addProject(clone);
    ASSERT_TRUE(project.has_value());
    ASSERT_TRUE(workspaces.addProject(lib).has_value());
    workspaces.selectWorktree(clone, project->id);
    workspaces.setRightPanelRoute(RightPanelRoute::sourceControl);
  }
  ASSERT_FALSE(QFile::exists(marker)) << "the set-up fetched";
  startApp();
  const qsizetype panels = count("source_control_panel");
  ASSERT_FALSE(openCockpit().isEmpty()) << debuglog::text().toStdString();
  ASSERT_FALSE(nextEvent("source_control_panel", panels, [](const QString&) { return true; }).isEmpty())
      << debuglog::text().toStdString();
  // The rows are measured together: once the other repository's untracked file is counted, the
  // clone's reads have had as long, and before any fetch was refused one had run the marker by then.
  ASSERT_TRUE(testenv::waitUntil([] { return navigatorCount("trunk") == "1" && !navigatorCount("partial").isEmpty(); },
                                 kColumnsDeadline))
      << debuglog::events("navigator_rows").join('\n').toStdString();
  EXPECT_FALSE(testenv::waitUntil([&] { return QFile::exists(marker); }, kRowDeadline));
  EXPECT_EQ(navigatorCount("partial"), "0");
}
