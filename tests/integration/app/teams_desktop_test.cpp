// The Teams sidebar and the navigator's favourites and teams panes in the running app: the real
// ambrel on a private X desktop with a window manager and a tray host, a team "alpha" remembering
// two members and two shell cards on disk.
// The cockpit opens from the tray menu and the workbench's all-cards page shows the sidebar with
// "All (2)", alpha's block and its members, and "Ungrouped (2)". Clicking alpha filters the grid
// to it and clicking again shows every card; the resize handle dragged 300 points right stores
// 460 and widens what the sidebar shows, which a relaunch shows again; the collapse button hides
// the sidebar and says so in the settings. The navigator's panes: see their test below. And a
// relaunch whose sleeping cards wake one by one, a fork before its origin: the teams keep their
// members and nobody is told again of its team.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <csignal>
#include <tuple>
#include <memory>
#include <vector>

#include "catalog/cc_transcript.h"
#include "groups/work_group_store.h"
#include "kit/localization_manager.h"
#include "support/app_process.h"
#include "support/debug_log_lines.h"
#include "support/desktop_session.h"
#include "support/fake_agent.h"
#include "support/secret_service_fixture.h"
#include "support/test_env.h"
#include "worktrees/workspace_store.h"

namespace {

using overlaytest::DesktopSession;

// Generous: the sanitizer build of the app starts slowly on a loaded machine.
constexpr auto kTeamsDeadline = std::chrono::seconds(90);
constexpr int kScreenWidth = 1600;

// A sidebar line's field: "x,y,count,selected,text".
struct SidebarLine {
  QPoint centre{-1, -1};
  int count = -1;
  bool selected = false;
  QString text;
};

SidebarLine sidebarLine(const QString& event, const QString& key) {
  const QStringList parts = debuglog::field(event, key).split(QLatin1Char(','));
  if (parts.size() < 5) return {};
  return {QPoint(parts[0].toInt(), parts[1].toInt()), parts[2].toInt(), parts[3] == QLatin1String("1"),
          parts.mid(4).join(QLatin1Char(','))};
}

QVariant teamsSetting(const QString& key) {
  QSettings settings(QDir::homePath() + QStringLiteral("/.config/Ambrel/ambrel.conf"), QSettings::IniFormat);
  return settings.value(key);
}

LiveSession rememberedMember(const QString& id, const QString& cwd) {
  LiveSession live;
  live.sessionId = id;
  live.cwd = cwd;
  live.name = id;
  return live;
}

class TeamsDesktop : public ::testing::Test {
 protected:
  void SetUp() override {
    const QString failure = desktop_.start(kScreenWidth, 900);
    if (!failure.isEmpty()) GTEST_SKIP() << failure.toStdString();
    desktop_.launch(QStringLiteral("trayer"), {"--edge", "top", "--align", "right", "--widthtype", "request",
                                               "--height", "32", "--SetDockType", "true", "--expand", "true"});
    QSettings settings(QDir::homePath() + QStringLiteral("/.config/Ambrel/ambrel.conf"), QSettings::IniFormat);
    settings.setValue(QStringLiteral("usageClaudeEnabled"), QStringLiteral("false"));
    plantHome();
  }
  void TearDown() override { app_.stop(); }

  // Team alpha (coloured) remembering two members, and two shell cards in no team.
  void plantHome() {
    const QString home = QDir::homePath();
    QJsonArray slots;
    for (const char* name : {"one", "two"}) {
      const QString folder = home + QStringLiteral("/src/") + QString::fromLatin1(name);
      ASSERT_TRUE(QDir().mkpath(folder));
      slots.append(QJsonObject{{"cwd", folder}, {"name", QString::fromLatin1(name)}, {"program", "shell"}});
    }
    ASSERT_TRUE(QDir().mkpath(home + QStringLiteral("/.ambrel")));
    QFile cockpit(home + QStringLiteral("/.ambrel/cockpit.json"));
    ASSERT_TRUE(cockpit.open(QIODevice::WriteOnly));
    cockpit.write(QJsonDocument(QJsonObject{{"slots", slots}}).toJson());
    cockpit.close();
    WorkGroupStore groups(home + QStringLiteral("/.ambrel/groups"));
    const QString folder = home + QStringLiteral("/src/one");
    alpha_ = groups.create(QStringLiteral("alpha"), {rememberedMember(QStringLiteral("s-old"), folder),
                                                     rememberedMember(QStringLiteral("s-gone"), folder)})
                 .id;
    ASSERT_FALSE(alpha_.isEmpty());
    groups.setColor(alpha_, QStringLiteral("D9A441"));
  }

  void startApp(const QProcessEnvironment& extra = {}) { ASSERT_TRUE(app_.start(desktop_, extra)); }

  // Opens the tray menu (clicked again every 10 s, as a person would on a busy machine) and
  // returns its "menu_shown" line.
  QString openMenu() {
    const QPoint icon = overlaytest::trayIconCentre(desktop_, kTeamsDeadline);
    if (icon.x() < 0) return {};
    const qsizetype before = debuglog::events(QStringLiteral("menu_shown")).size();
    auto lastClick = std::chrono::steady_clock::now();
    desktop_.click(icon.x(), icon.y());
    const bool shown = testenv::waitUntil(
        [&] {
          if (debuglog::events(QStringLiteral("menu_shown")).size() > before) return true;
          if (std::chrono::steady_clock::now() - lastClick > std::chrono::seconds(10)) {
            desktop_.click(icon.x(), icon.y());
            lastClick = std::chrono::steady_clock::now();
          }
          return false;
        },
        kTeamsDeadline);
    return shown ? debuglog::events(QStringLiteral("menu_shown")).last() : QString();
  }

  // The first event `name` after the first `seen` that `accept` takes; empty when none comes.
  static QString nextEvent(const QString& name, qsizetype seen, const std::function<bool(const QString&)>& accept) {
    return debuglog::nextEvent(name, seen, accept, kTeamsDeadline);
  }

  // The cockpit from the menu: its first "workbench_columns" event once the toolbar is placed.
  QString openCockpit() {
    const QString menu = openMenu();
    const QPoint cockpit = debuglog::point(debuglog::field(menu, QStringLiteral("cockpitButton")));
    if (cockpit.x() < 0) return {};
    const qsizetype columnsSeen = debuglog::events(QStringLiteral("workbench_columns")).size();
    desktop_.click(cockpit.x(), cockpit.y());
    return nextEvent(QStringLiteral("workbench_columns"), columnsSeen, [](const QString& line) {
      return debuglog::point(debuglog::field(line, QStringLiteral("allCards"))).x() >= 0;
    });
  }

  // The cockpit from the menu, then the all-cards page from the navigator's toolbar; returns the
  // first sidebar event that lists alpha once the window is laid out, with the sidebar `width`
  // wide (the first events can come while the window manager still places the window); any width
  // when `width` is empty. With `afterRestore`, the page is chosen once git has answered for the
  // restored cards' folders and the selection has gone to the first card, shown in full (a page
  // chosen before keeps the selection as it was and the grid's two cards leave the sidebar less
  // room).
  QString openSidebar(const QString& width, bool afterRestore = false) {
    const QString columns = openCockpit();
    const QPoint allCards = debuglog::point(debuglog::field(columns, QStringLiteral("allCards")));
    if (allCards.x() < 0) return {};
    if (afterRestore && nextEvent(QStringLiteral("cockpit_tela_cheia"), 0, [](const QString&) { return true; }).isEmpty())
      return {};
    const qsizetype seen = debuglog::events(QStringLiteral("teams_sidebar")).size();
    desktop_.click(allCards.x(), allCards.y());
    return nextEvent(QStringLiteral("teams_sidebar"), seen, [this, &width](const QString& line) {
      return sidebarLine(line, QStringLiteral("group:") + alpha_).centre.x() >= 0 &&
             (width.isEmpty() || debuglog::field(line, QStringLiteral("width")) == width);
    });
  }

  void quitFromTheMenu() {
    const QPoint quit = debuglog::point(debuglog::field(openMenu(), QStringLiteral("quit")));
    ASSERT_GE(quit.x(), 0);
    desktop_.click(quit.x(), quit.y());
    ASSERT_TRUE(app_->waitForFinished(60000));
    EXPECT_EQ(app_->exitCode(), 0);
  }

  // Clicks the point and returns the next sidebar event whose filter is `filter` and whose line
  // `selectedKey` is drawn selected (the lines follow the filter on the next reload).
  QString clickForFilter(const QPoint& at, const QString& filter, const QString& selectedKey) {
    const qsizetype seen = debuglog::events(QStringLiteral("teams_sidebar")).size();
    desktop_.click(at.x(), at.y());
    return nextEvent(QStringLiteral("teams_sidebar"), seen, [&](const QString& line) {
      return debuglog::field(line, QStringLiteral("filter")) == filter && sidebarLine(line, selectedKey).selected;
    });
  }

  DesktopSession desktop_;
  overlaytest::AppProcess app_;
  QString alpha_;
};

TEST_F(TeamsDesktop, TheSidebarListsFiltersResizesAcrossARelaunchAndCollapses) {
  startApp();
  const QString shown = openSidebar(QStringLiteral("210"), true);  // the default width
  ASSERT_FALSE(shown.isEmpty()) << debuglog::events(QStringLiteral("teams_sidebar")).join('\n').toStdString()
                                << desktop_.describe().toStdString() << debuglog::text().toStdString();
  const SidebarLine all = sidebarLine(shown, QStringLiteral("all"));
  const SidebarLine alpha = sidebarLine(shown, QStringLiteral("group:") + alpha_);
  const SidebarLine ungrouped = sidebarLine(shown, QStringLiteral("ungrouped"));
  EXPECT_EQ(all.text, QStringLiteral("All (2)")) << shown.toStdString();
  EXPECT_EQ(ungrouped.text, QStringLiteral("Ungrouped (2)"));
  EXPECT_EQ(alpha.text, QStringLiteral("alpha"));
  EXPECT_EQ(alpha.count, 2) << "two remembered members";
  EXPECT_EQ(ungrouped.count, 2) << "both shell cards are in no team";
  EXPECT_TRUE(all.selected) << "every card is shown";

  // A click on alpha filters the grid to it and draws alpha selected; a second shows every card.
  const QString filtered =
      clickForFilter(alpha.centre, QStringLiteral("group:") + alpha_, QStringLiteral("group:") + alpha_);
  ASSERT_FALSE(filtered.isEmpty()) << debuglog::events(QStringLiteral("teams_sidebar")).join('\n').toStdString();
  EXPECT_FALSE(sidebarLine(filtered, QStringLiteral("all")).selected);
  EXPECT_FALSE(clickForFilter(alpha.centre, QStringLiteral("all"), QStringLiteral("all")).isEmpty());

  // The sidebar narrows to the room the cards leave it: a window wide enough for the widest one
  // beside the cards and both side columns, its top-left corner kept.
  const QString window = desktop_.findWindow(QStringLiteral("^Cockpit$"));
  ASSERT_FALSE(window.isEmpty()) << desktop_.describe().toStdString();
  const qsizetype beforeResize = debuglog::events(QStringLiteral("teams_sidebar")).size();
  desktop_.run(QStringLiteral("xdotool"), {"windowsize", window, "1560", "840"});
  const QString wide = nextEvent(QStringLiteral("teams_sidebar"), beforeResize, [](const QString& line) {
    return debuglog::field(line, QStringLiteral("width")) == QStringLiteral("210");
  });
  ASSERT_FALSE(wide.isEmpty()) << debuglog::events(QStringLiteral("teams_sidebar")).join('\n').toStdString();

  // The handle dragged 300 points right, in steps: the width stops at 460, is stored once and
  // is what the sidebar shows.
  const QPoint handle = debuglog::point(debuglog::field(wide, QStringLiteral("handle")));
  ASSERT_GE(handle.x(), 0) << shown.toStdString();
  const auto at = [&](int dx) { return QStringList{QString::number(handle.x() + dx), QString::number(handle.y())}; };
  desktop_.run(QStringLiteral("xdotool"), QStringList{"mousemove"} + at(0));
  desktop_.run(QStringLiteral("xdotool"), {"mousedown", "1"});
  for (const int dx : {10, 60, 120, 180, 240, 300}) desktop_.run(QStringLiteral("xdotool"), QStringList{"mousemove"} + at(dx));
  desktop_.run(QStringLiteral("xdotool"), {"mouseup", "1"});
  EXPECT_TRUE(testenv::waitUntil(
      [] { return teamsSetting(QStringLiteral("cockpit.groupSidebarWidth")).toDouble() == 460; }, kTeamsDeadline))
      << teamsSetting(QStringLiteral("cockpit.groupSidebarWidth")).toString().toStdString();
  EXPECT_TRUE(testenv::waitUntil(
      [] {
        const QStringList lines = debuglog::events(QStringLiteral("teams_sidebar"));
        return !lines.isEmpty() && debuglog::field(lines.last(), QStringLiteral("width")) == QStringLiteral("460");
      },
      kTeamsDeadline))
      << debuglog::events(QStringLiteral("teams_sidebar")).join('\n').toStdString();

  quitFromTheMenu();
  startApp();
  // After a relaunch the sidebar is back at the stored width, and shows all of it: the cards take
  // what is left.
  const QString again = openSidebar(QStringLiteral("460"), true);
  ASSERT_FALSE(again.isEmpty()) << "not 460 wide: " << debuglog::events(QStringLiteral("teams_sidebar")).join('\n').toStdString();
  EXPECT_EQ(teamsSetting(QStringLiteral("cockpit.groupSidebarWidth")).toDouble(), 460);

  // The sidebar's own collapse button hides it, and the setting says so. The columns beside the
  // cockpit may still move for the wider sidebar (the sidebar says where it went): each try
  // clicks where its newest line puts the button, in the header, where a missed click does nothing.
  bool collapsed = false;
  for (int attempt = 0; attempt < 4 && !collapsed; ++attempt) {
    const QString newest = debuglog::events(QStringLiteral("teams_sidebar")).last();
    const QPoint collapse = debuglog::point(debuglog::field(newest, QStringLiteral("collapse")));
    ASSERT_GE(collapse.x(), 0) << newest.toStdString();
    desktop_.click(collapse.x(), collapse.y());
    collapsed = testenv::waitUntil(
        [] { return teamsSetting(QStringLiteral("cockpit.groupSidebarOpen")).toString() == QStringLiteral("false"); },
        kTeamsDeadline / 3);
  }
  EXPECT_TRUE(collapsed) << debuglog::events(QStringLiteral("teams_sidebar")).join('\n').toStdString();
}


// The fake agent's records, one per start: each start's arguments.
QList<QStringList> agentStarts() {
  QList<QStringList> starts;
  const QDir records(QDir::homePath() + QStringLiteral("/.fake-claude"));
  for (const QString& name : records.entryList({QStringLiteral("*.json")}, QDir::Files)) {
    QFile file(records.filePath(name));
    if (!file.open(QIODevice::ReadOnly)) continue;
    QStringList argv;
    for (const QJsonValue& value : QJsonDocument::fromJson(file.readAll()).object().value(QStringLiteral("argv")).toArray())
      argv.append(value.toString());
    starts.append(argv);
  }
  return starts;
}

qsizetype startsResuming(const QString& id) {
  qsizetype n = 0;
  for (const QStringList& argv : agentStarts()) n += argv.contains(QStringLiteral("--resume")) && argv.contains(id);
  return n;
}

bool panesGit(const QString& folder, const QStringList& arguments) {
  QProcess git;
  git.start(QStringLiteral("git"), QStringList{"-C", folder, "-c", "user.name=t", "-c", "user.email=t@example.invalid"} +
                                       arguments);
  return git.waitForFinished(60000) && git.exitCode() == 0;
}

qsizetype toastsReading(const QString& message) {
  qsizetype n = 0;
  for (const QString& line : debuglog::events(QStringLiteral("toast")))
    n += debuglog::field(line, QStringLiteral("message")) == message;
  return n;
}

// The newest "navigator_panes" event that `accept` takes, waiting for one.
QString panesWhere(const std::function<bool(const QString&)>& accept) {
  QString found;
  testenv::waitUntil(
      [&] {
        const QStringList lines = debuglog::events(QStringLiteral("navigator_panes"));
        for (qsizetype i = lines.size() - 1; i >= 0; --i)
          if (accept(lines[i])) {
            found = lines[i];
            return true;
          }
        return false;
      },
      kTeamsDeadline);
  return found;
}

// The key ("fav0", "member1", …) of the row of that kind whose title is `title`; empty when none.
QString rowTitled(const QString& panes, const QString& kind, const QString& title) {
  for (int i = 0; i < 20; ++i) {
    const QString key = kind + QString::number(i);
    if (debuglog::field(panes, key + QStringLiteral("-title")) == title) return key;
  }
  return {};
}

class NavigatorPanesDesktop : public TeamsDesktop {
 protected:
  void SetUp() override {
    TeamsDesktop::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    plantFavourites();
  }

  // A project "demo" (a repository), and two agent favourites in it: "Resumable", whose transcript
  // is on disk, and "Gone", whose is not. Alpha's remembered "s-old" has its transcript too.
  void plantFavourites() {
    const QString home = QDir::homePath();
    demo_ = home + QStringLiteral("/src/demo");
    ASSERT_TRUE(QDir().mkpath(demo_));
    ASSERT_TRUE(panesGit(demo_, {"init", "-q", "-b", "main"}));
    ASSERT_TRUE(panesGit(demo_, {"commit", "-q", "--allow-empty", "-m", "start"}));
    demo_ = QFileInfo(demo_).canonicalFilePath();
    WorkspaceStore workspaces;  // over the app's file in this HOME
    ASSERT_TRUE(workspaces.addProject(demo_).has_value());
    ASSERT_TRUE(testenv::writeFile(CCTranscript::likelyPath(demo_, kResumable),
                                   R"({"type":"user","message":{"role":"user","content":"hello"}})"
                                   "\n"));
    ASSERT_TRUE(testenv::writeFile(CCTranscript::likelyPath(home + QStringLiteral("/src/one"), QStringLiteral("s-old")),
                                   R"({"type":"user","message":{"role":"user","content":"old"}})"
                                   "\n"));
    const QJsonObject favourites{
        {"aliases", QJsonObject{}},
        {"hidden", QJsonArray{}},
        {"favorites", QJsonArray{kResumable, kGone}},
        {"favoriteInfo",
         QJsonObject{{kResumable, QJsonObject{{"sessionId", kResumable}, {"name", "Resumable"}, {"cwd", demo_}, {"savedAt", 8.0e8}}},
                     {kGone, QJsonObject{{"sessionId", kGone}, {"name", "Gone"}, {"cwd", demo_}, {"savedAt", 7.0e8}}}}}};
    ASSERT_TRUE(testenv::writeFile(home + QStringLiteral("/.ambrel/session-prefs.json"), QJsonDocument(favourites).toJson()));
  }

  // The app with live fake agents, its cockpit open; the first panes line listing both favourites
  // and alpha, or empty.
  QString openPanes() {
    if (!testenv::installFakeAgent()) return {};
    startApp();
    if (openCockpit().isEmpty()) return {};
    return panesWhere([](const QString& line) {
      return !rowTitled(line, "fav", "Resumable").isEmpty() && !rowTitled(line, "fav", "Gone").isEmpty() &&
             !rowTitled(line, "team", "alpha").isEmpty();
    });
  }

  static std::optional<WorkGroup> team(const QString& id) {
    return WorkGroupStore(QDir::homePath() + QStringLiteral("/.ambrel/groups")).groupWithId(id);
  }
  static QList<WorkGroup> teams() { return WorkGroupStore(QDir::homePath() + QStringLiteral("/.ambrel/groups")).groups(); }

  // Clicks the point until `done` holds, again every 5 s (a click the busy machine delivers before
  // the row has its buttons is lost, and a person clicks again).
  bool clickUntil(const QPoint& at, const std::function<bool()>& done) {
    desktop_.run(QStringLiteral("xdotool"), {"mousemove", QString::number(at.x() - 30), QString::number(at.y())});
    desktop_.run(QStringLiteral("xdotool"), {"mousemove", QString::number(at.x()), QString::number(at.y())});
    auto last = std::chrono::steady_clock::now() - std::chrono::seconds(10);
    return testenv::waitUntil(
        [&] {
          if (done()) return true;
          if (std::chrono::steady_clock::now() - last > std::chrono::seconds(5)) {
            desktop_.click(at.x(), at.y());
            last = std::chrono::steady_clock::now();
          }
          return false;
        },
        kTeamsDeadline);
  }

  // Presses at `from` and moves in steps onto the target, then lets go.
  void dragFrom(const QPoint& from, const QPoint& target) {
    desktop_.run("xdotool", {"mousemove", QString::number(from.x()), QString::number(from.y())});
    desktop_.run("xdotool", {"mousedown", "1"});
    for (QPoint at = from; at != target;) {
      const auto step = [](int from, int to) { return from < to ? std::min(from + 6, to) : std::max(from - 6, to); };
      at = QPoint(step(at.x(), target.x()), step(at.y(), target.y()));
      desktop_.run("xdotool", {"mousemove", QString::number(at.x()), QString::number(at.y())});
    }
    desktop_.run("xdotool", {"mousemove", QString::number(target.x() + 1), QString::number(target.y())});
    desktop_.run("xdotool", {"mouseup", "1"});
  }
  // A navigator row dragged by its grip.
  void dragRow(const QRect& from, const QPoint& target) { dragFrom(QPoint(from.x() + 8, from.center().y()), target); }

  // Drags until the toast `message` has been shown `times` times, the drag tried again every 5 s
  // (a drag that starts before the row or card has settled is lost).
  bool dragUntilToasted(const std::function<QPoint()>& from, const QPoint& target, const QString& message, qsizetype times) {
    return testenv::waitUntil(
        [&] {
          if (toastsReading(message) >= times) return true;
          dragFrom(from(), target);
          return testenv::waitUntil([&] { return toastsReading(message) >= times; }, std::chrono::seconds(5));
        },
        kTeamsDeadline);
  }

  // The opened menu's newest "navigator_menu" line after a click on `at`, or empty.
  QString openMenuAt(const QPoint& at) {
    const qsizetype before = debuglog::events(QStringLiteral("navigator_menu")).size();
    if (!clickUntil(at, [&] { return debuglog::events(QStringLiteral("navigator_menu")).size() > before; })) return {};
    return debuglog::events(QStringLiteral("navigator_menu")).last();
  }
  // The menu button of the team row titled `name` in the newest panes line that lists it.
  static QPoint teamMenuButton(const QString& name) {
    const QString panes = panesWhere([&](const QString& line) { return !rowTitled(line, "team", name).isEmpty(); });
    return debuglog::point(debuglog::field(panes, rowTitled(panes, "team", name) + "-menu"));
  }

  static inline const QString kResumable = QStringLiteral("fav-resumable-1");
  static inline const QString kGone = QStringLiteral("fav-gone-2");
  QString demo_;
};

// Where the header's name of the card named `name` lies, from its newest "card_links" line that
// says; (-1,-1) when none does.
QPoint cardNameAt(const QString& name) {
  const QStringList lines = debuglog::events(QStringLiteral("card_links"));
  for (qsizetype i = lines.size() - 1; i >= 0; --i)
    if (debuglog::field(lines[i], QStringLiteral("name")) == name) {
      const QPoint at = debuglog::point(debuglog::field(lines[i], QStringLiteral("name-at")));
      if (at.x() >= 0) return at;
    }
  return {-1, -1};
}

// The favourites with live fake agents: the one with a transcript resumes in a new card that
// becomes the workspace's focus, the one without says so and opens nothing. The resumed session's
// row dragged onto team alpha joins it live, "−" takes it out, and its card's header dragged from
// the centre onto alpha moves it in again.
TEST_F(NavigatorPanesDesktop, FavouritesResumeAndSessionRowsAndCardHeadersDropOntoATeam) {
  QString panes = openPanes();
  ASSERT_FALSE(panes.isEmpty()) << debuglog::events("navigator_panes").join('\n').toStdString();

  // 1. The favourite with a transcript: a new card resumes it, and the workspace focuses it.
  const QRect resumable = debuglog::rect(debuglog::field(panes, rowTitled(panes, "fav", "Resumable")));
  ASSERT_TRUE(clickUntil(resumable.center(), [] { return startsResuming(kResumable) > 0; }))
      << debuglog::text().toStdString();
  EXPECT_EQ(startsResuming(kResumable), 1);
  EXPECT_TRUE(testenv::waitUntil(
      [] { return WorkspaceStore(WorkspaceStore::file()).active()->focusedSessionId.has_value(); }, kTeamsDeadline));

  // 2. The one without: the info toast with its name, and no card.
  const QString notResumable = localizedFormat(QStringLiteral("Favorites Not Resumable Toast"), {QStringLiteral("Gone")});
  const QRect gone = debuglog::rect(debuglog::field(panes, rowTitled(panes, "fav", "Gone")));
  ASSERT_TRUE(clickUntil(gone.center(), [&] { return toastsReading(notResumable) > 0; }));
  EXPECT_EQ(agentStarts().size(), 1);

  // 3. The resumed session's row, once its agent is live, dragged by its grip onto alpha's row:
  // "Moved to alpha", and alpha opens on a live member.
  QString rows;
  ASSERT_TRUE(testenv::waitUntil(
      [&] {
        const QStringList lines = debuglog::events(QStringLiteral("navigator_rows"));
        rows = lines.isEmpty() ? QString() : lines.last();
        return debuglog::rect(debuglog::field(rows, "card0")).isValid();
      },
      kTeamsDeadline))
      << debuglog::events("navigator_rows").join('\n').toStdString();
  panes = panesWhere([](const QString& line) { return !rowTitled(line, "team", "alpha").isEmpty(); });
  const QRect alpha = debuglog::rect(debuglog::field(panes, rowTitled(panes, "team", "alpha")));
  const QString moved = localizedFormat(QStringLiteral("Teams Moved"), {QStringLiteral("alpha")});
  const QRect sessionRow = debuglog::rect(debuglog::field(rows, "card0"));
  ASSERT_TRUE(dragUntilToasted([&] { return QPoint(sessionRow.x() + 8, sessionRow.center().y()); }, alpha.center(), moved, 1))
      << debuglog::events("toast").join('\n').toStdString();
  const auto liveMember = [](const QString& line) {
    const QString key = rowTitled(line, "member", "Resumable");
    return !key.isEmpty() && debuglog::field(line, key + "-live") == "1";
  };
  panes = panesWhere(liveMember);
  ASSERT_FALSE(panes.isEmpty()) << debuglog::events("navigator_panes").join('\n').toStdString();

  // 4. "−" on it: "Removed from alpha", and its row goes.
  const QPoint detach = debuglog::point(debuglog::field(panes, rowTitled(panes, "member", "Resumable") + "-detach"));
  ASSERT_GE(detach.x(), 0) << panes.toStdString();
  const QString removed = localizedFormat(QStringLiteral("Teams Removed"), {QStringLiteral("alpha")});
  ASSERT_TRUE(clickUntil(detach, [&] { return toastsReading(removed) > 0; }));
  ASSERT_FALSE(panesWhere([](const QString& line) {
                 return rowTitled(line, "member", "Resumable").isEmpty() && !rowTitled(line, "member", "s-gone").isEmpty();
               }).isEmpty())
      << debuglog::events("navigator_panes").join('\n').toStdString();

  // 5. The card's header, from the centre, dragged by its name onto alpha: moved in again.
  ASSERT_TRUE(testenv::waitUntil([] { return cardNameAt(QStringLiteral("Resumable")).x() >= 0; }, kTeamsDeadline))
      << debuglog::events("card_links").join('\n').toStdString();
  ASSERT_TRUE(dragUntilToasted([] { return cardNameAt(QStringLiteral("Resumable")); }, alpha.center(), moved, 2))
      << debuglog::events("card_links").join('\n').toStdString() << debuglog::events("toast").join('\n').toStdString();
  EXPECT_FALSE(panesWhere(liveMember).isEmpty()) << debuglog::events("navigator_panes").join('\n').toStdString();
  EXPECT_TRUE(team(alpha_).value_or(WorkGroup{}).sessionIds.contains(kResumable));
}

// Alpha's remembered members, its row opened by a click: "▶" on s-old, whose transcript is on
// disk, resumes it in a new card ("Reopened s-old"); "▶" twice in a moment on s-gone, whose is
// not, starts one fresh agent ("Started a fresh session for s-gone"). s-old goes first: the fresh
// agent claims alpha in the members' folder, and a claim forgets the members there that are not
// live. Then alpha's menu deletes it.
TEST_F(NavigatorPanesDesktop, RememberedMembersReopenResumingOrFreshAndTheMenuDeletesTheTeam) {
  QString panes = openPanes();
  ASSERT_FALSE(panes.isEmpty()) << debuglog::events("navigator_panes").join('\n').toStdString();
  const QRect alpha = debuglog::rect(debuglog::field(panes, rowTitled(panes, "team", "alpha")));
  const auto lists = [](const char* member) {
    return [member](const QString& line) { return !rowTitled(line, "member", member).isEmpty(); };
  };
  const qsizetype seen = debuglog::events(QStringLiteral("navigator_panes")).size();
  ASSERT_TRUE(clickUntil(alpha.center(), [&] {
    const QStringList lines = debuglog::events(QStringLiteral("navigator_panes"));
    return lines.size() > seen && lists("s-old")(lines.last());
  })) << debuglog::events("navigator_panes").join('\n').toStdString();

  // 1. s-old: resumed, with its success toast.
  panes = panesWhere(lists("s-old"));
  const QPoint resume = debuglog::point(debuglog::field(panes, rowTitled(panes, "member", "s-old") + "-reopen"));
  ASSERT_GE(resume.x(), 0) << panes.toStdString();
  const QString reopened = localizedFormat(QStringLiteral("Teams Reopened"), {QStringLiteral("s-old")});
  ASSERT_TRUE(clickUntil(resume, [&] { return toastsReading(reopened) > 0; }))
      << debuglog::events("toast").join('\n').toStdString() << debuglog::text().toStdString();
  EXPECT_TRUE(testenv::waitUntil([] { return startsResuming(QStringLiteral("s-old")) == 1; }, kTeamsDeadline))
      << agentStarts().size();
  EXPECT_EQ(toastsReading(reopened), 1);

  // 2. s-gone, "▶" twice within a moment: one fresh card and one toast. The pane may still move
  // its rows for the card s-old's resume opened: each try points at the newest place of the button.
  const auto reopenOfGone = [&] {
    panes = panesWhere([&](const QString& line) {
      const QString key = rowTitled(line, "member", "s-gone");
      return !key.isEmpty() && debuglog::point(debuglog::field(line, key + "-reopen")).x() >= 0;
    });
    return debuglog::point(debuglog::field(panes, rowTitled(panes, "member", "s-gone") + "-reopen"));
  };
  ASSERT_GE(reopenOfGone().x(), 0) << panes.toStdString();
  const QString fresh = localizedFormat(QStringLiteral("Teams Opened Fresh"), {QStringLiteral("s-gone")});
  ASSERT_TRUE(testenv::waitUntil(
      [&] {
        const QPoint reopen = reopenOfGone();
        desktop_.run(QStringLiteral("xdotool"), {"mousemove", QString::number(reopen.x() - 30), QString::number(reopen.y())});
        desktop_.run(QStringLiteral("xdotool"), {"mousemove", QString::number(reopen.x()), QString::number(reopen.y())});
        desktop_.run(QStringLiteral("xdotool"), {"click", "--repeat", "2", "--delay", "150", "1"});
        return testenv::waitUntil([&] { return toastsReading(fresh) > 0; }, std::chrono::seconds(5));
      },
      kTeamsDeadline))
      << panes.toStdString() << "\n" << debuglog::events("toast").join('\n').toStdString();
  EXPECT_TRUE(testenv::waitUntil([] { return agentStarts().size() == 2; }, kTeamsDeadline)) << agentStarts().size();
  EXPECT_EQ(toastsReading(fresh), 1);

  // 3. Alpha's menu: "Delete" takes the team from the pane and from the store.
  const QString menu = openMenuAt(teamMenuButton(QStringLiteral("alpha")));
  const QPoint remove = debuglog::point(debuglog::field(menu, "teamDelete"));
  ASSERT_GE(remove.x(), 0) << menu.toStdString();
  desktop_.click(remove.x(), remove.y());
  EXPECT_FALSE(panesWhere([](const QString& line) { return rowTitled(line, "team", "alpha").isEmpty(); }).isEmpty());
  EXPECT_TRUE(testenv::waitUntil([&] { return !team(alpha_).has_value(); }, kTeamsDeadline));
}

// New teams: the teams pane's "+" and the toolbar's new-team button each open the sheet with a
// free name, and Return makes the team with its folder. Renamed in place through its menu, a team
// takes "beta " as "beta" and keeps its name for blanks.
TEST_F(NavigatorPanesDesktop, ThePanesPlusAndTheToolbarMakeTeamsThatRenameInPlace) {
  const QString shown = openPanes();
  ASSERT_FALSE(shown.isEmpty()) << debuglog::events("navigator_panes").join('\n').toStdString();
  const auto makeTeamWith = [&](const QString& button) -> WorkGroup {
    const QString panes = panesWhere([&](const QString& line) { return debuglog::point(debuglog::field(line, button)).x() >= 0; });
    const QPoint at = debuglog::point(debuglog::field(panes, button));
    const qsizetype before = teams().size();
    EXPECT_TRUE(clickUntil(at, [&] {
      if (teams().size() > before) return true;
      desktop_.run(QStringLiteral("xdotool"), {"key", "Return"});
      return teams().size() > before;
    })) << button.toStdString() << " " << panes.toStdString();
    return teams().value(teams().size() - 1);
  };
  const WorkGroup made = makeTeamWith(QStringLiteral("teams-add"));
  ASSERT_FALSE(made.name.trimmed().isEmpty());
  EXPECT_NE(made.name, QStringLiteral("alpha"));
  EXPECT_TRUE(QFileInfo(QDir::homePath() + QStringLiteral("/.ambrel/groups/") + made.id).isDir());
  ASSERT_FALSE(panesWhere([&](const QString& line) { return !rowTitled(line, "team", made.name).isEmpty(); }).isEmpty())
      << debuglog::events("navigator_panes").join('\n').toStdString();
  const WorkGroup second = makeTeamWith(QStringLiteral("teams-new"));
  EXPECT_NE(second.id, made.id);
  EXPECT_NE(second.name, made.name) << "the sheet proposes a name no team has";

  // The menu's "Rename" opens the field in the row; the keys reach it after the click (X keeps
  // their order).
  QString current = made.name;
  const auto renameTo = [&](const QString& typed) {
    const QString menu = openMenuAt(teamMenuButton(current));
    const QPoint rename = debuglog::point(debuglog::field(menu, "teamRename"));
    ASSERT_GE(rename.x(), 0) << menu.toStdString();
    desktop_.click(rename.x(), rename.y());
    desktop_.run(QStringLiteral("xdotool"), {"key", "ctrl+a"});
    desktop_.run(QStringLiteral("xdotool"), {"type", typed});
    desktop_.run(QStringLiteral("xdotool"), {"key", "Return"});
  };
  const auto named = [&](const QString& name) {
    const bool stored = testenv::waitUntil([&] { return team(made.id).value_or(WorkGroup{}).name == name; }, kTeamsDeadline);
    current = team(made.id).value_or(WorkGroup{}).name;
    return stored && !panesWhere([&](const QString& line) { return !rowTitled(line, "team", name).isEmpty(); }).isEmpty();
  };
  renameTo(QStringLiteral("beta "));
  EXPECT_TRUE(named(QStringLiteral("beta"))) << current.toStdString();
  // Blanks are dropped and the field closes: the menu renames again.
  renameTo(QStringLiteral("  "));
  renameTo(QStringLiteral("gamma"));
  EXPECT_TRUE(named(QStringLiteral("gamma"))) << current.toStdString();
}

// The panes with a real Secret Service for the vaults: "Keys" (generic), and "Bedrock" and
// "Router", two gateway vaults, made with the vault tool before the app starts.
class NavigatorPanesVaultsDesktop : public NavigatorPanesDesktop {
 protected:
  void SetUp() override {
    QString why;
    if (!secrets_.start(&why)) GTEST_SKIP() << "no Secret Service: " << why.toStdString();
    NavigatorPanesDesktop::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    for (const auto& [name, kind] : {std::pair{"Keys", "generic"}, std::pair{"Bedrock", "bedrock"}, std::pair{"Router", "openRouter"}}) {
      const QString id = makeVault(QString::fromLatin1(name), QString::fromLatin1(kind));
      ASSERT_FALSE(id.isEmpty()) << name;
      vaults_.insert(QString::fromLatin1(name), id);
    }
  }
  void TearDown() override {
    NavigatorPanesDesktop::TearDown();
    secrets_.stop();
  }

  // The id of a new vault, or empty.
  static QString makeVault(const QString& name, const QString& kind) {
    QProcess tool;
    tool.start(testenv::binary(QStringLiteral("vault-check")), {QStringLiteral("create"), name, kind});
    if (!tool.waitForFinished(60000) || tool.exitCode() != 0) return {};
    const QRegularExpression created(QStringLiteral("^created (\\S+)$"), QRegularExpression::MultilineOption);
    return created.match(QString::fromUtf8(tool.readAllStandardOutput())).captured(1);
  }

  // Alpha's menu, its "Vaults" submenu, and a click on the vault's entry there.
  void toggleVault(const QString& name) {
    const QString menu = openMenuAt(teamMenuButton(QStringLiteral("alpha")));
    const QPoint vaults = debuglog::point(debuglog::field(menu, "teamVaults"));
    ASSERT_GE(vaults.x(), 0) << menu.toStdString();
    const QString key = QStringLiteral("vault:") + vaults_.value(name);
    const QString sub = openMenuAt(vaults);
    ASSERT_TRUE(testenv::waitUntil([&] { return debuglog::point(debuglog::field(debuglog::events(QStringLiteral("navigator_menu")).last(), key)).x() >= 0; },
                                   kTeamsDeadline))
        << sub.toStdString();
    const QPoint entry = debuglog::point(debuglog::field(debuglog::events(QStringLiteral("navigator_menu")).last(), key));
    desktop_.click(entry.x(), entry.y());
  }
  // Alpha's vaults, in no order, as names.
  QStringList alphaVaults() const {
    QStringList names;
    for (const QString& id : team(alpha_).value_or(WorkGroup{}).vaultIds.value_or(QStringList())) names.append(vaults_.key(id, id));
    names.sort();
    return names;
  }

  PrivateSecretService secrets_;
  QHash<QString, QString> vaults_;
};

// Alpha's menu gives it vaults: "Keys" and "Bedrock" both hold; "Router", another gateway, then
// switches "Bedrock" off and says so.
TEST_F(NavigatorPanesVaultsDesktop, ATeamsVaultsToggleInItsMenuAndOneGatewayDisplacesAnother) {
  ASSERT_FALSE(openPanes().isEmpty()) << debuglog::events("navigator_panes").join('\n').toStdString();
  toggleVault(QStringLiteral("Keys"));
  ASSERT_TRUE(testenv::waitUntil([&] { return alphaVaults() == QStringList{"Keys"}; }, kTeamsDeadline))
      << alphaVaults().join(',').toStdString();
  toggleVault(QStringLiteral("Bedrock"));
  ASSERT_TRUE(testenv::waitUntil([&] { return alphaVaults() == QStringList{"Bedrock", "Keys"}; },
                                 kTeamsDeadline))
      << alphaVaults().join(',').toStdString();
  toggleVault(QStringLiteral("Router"));
  EXPECT_TRUE(testenv::waitUntil([&] { return alphaVaults() == QStringList{"Keys", "Router"}; },
                                 kTeamsDeadline))
      << alphaVaults().join(',').toStdString();
  EXPECT_EQ(toastsReading(localizedFormat(QStringLiteral("Gateway Switched"), {QStringLiteral("Bedrock")})), 1)
      << debuglog::events("toast").join('\n').toStdString();
}

// The point of the newest sidebar line whose key starts with `prefix` and whose text is `text`;
// (-1,-1) when the newest sidebar event has none.
QPoint sidebarLineNamed(const QString& prefix, const QString& text) {
  const QStringList lines = debuglog::events(QStringLiteral("teams_sidebar"));
  if (lines.isEmpty()) return {-1, -1};
  static const QRegularExpression pair(QStringLiteral("([^ =]+)=\"(-?\\d+),(-?\\d+),(-?\\d+),([01]),([^\"]*)\""));
  for (auto it = pair.globalMatch(lines.last()); it.hasNext();) {
    const QRegularExpressionMatch m = it.next();
    if (m.captured(1).startsWith(prefix) && m.captured(6) == text) return {m.captured(2).toInt(), m.captured(3).toInt()};
  }
  return {-1, -1};
}

// The fake agents that run each session id now, by their session files.
QStringList liveAgentSessions() {
  QStringList ids;
  const QDir sessions(QDir::homePath() + QStringLiteral("/.claude/sessions"));
  for (const QString& name : sessions.entryList({QStringLiteral("*.json")}, QDir::Files)) {
    QFile file(sessions.filePath(name));
    if (!file.open(QIODevice::ReadOnly)) continue;
    const QJsonObject o = QJsonDocument::fromJson(file.readAll()).object();
    if (::kill(pid_t(o.value("pid").toInt()), 0) == 0) ids.append(o.value("sessionId").toString());
  }
  return ids;
}

// Everything the app wrote to the fake agents' messaging sockets.
QByteArray socketTraffic() { return testagent::recordedByAll(QStringLiteral(".socket")); }

QJsonObject announcedMemory() {
  QFile file(QDir::homePath() + QStringLiteral("/.ambrel/group-announced.json"));
  return file.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(file.readAll()).object() : QJsonObject{};
}

// A relaunch after an earlier run that left four agent cards asleep in the cockpit file, each with
// its transcript: "alpha-4-fork" (first, so that the restore brings it to the full view and wakes
// it first) and "alpha-4" in one folder, alpha-4 in team Frontend and its fork in none; "beta" in
// team Backend in another folder; "gamma" in no team in a third. The earlier run told alpha-4 and
// beta of their teams, and remembered it.
class RelaunchedTeamsDesktop : public TeamsDesktop {
 protected:
  void SetUp() override {
    TeamsDesktop::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    const QString home = QDir::homePath();
    const QString front = home + QStringLiteral("/src/front");
    const QString back = home + QStringLiteral("/src/back");
    const QString other = home + QStringLiteral("/src/other");
    QJsonArray slots;
    for (const auto& [name, id, folder] : {std::tuple{"alpha-4-fork", kFork, front}, std::tuple{"alpha-4", kAlpha, front},
                                          std::tuple{"beta", kBeta, back}, std::tuple{"gamma", kGamma, other}}) {
      ASSERT_TRUE(QDir().mkpath(folder));
      ASSERT_TRUE(testenv::writeFile(CCTranscript::likelyPath(folder, id),
                                     R"({"type":"user","message":{"role":"user","content":"earlier"}})"
                                     "\n"));
      slots.append(QJsonObject{{"cwd", folder}, {"name", QString::fromLatin1(name)}, {"resume", id}});
    }
    ASSERT_TRUE(testenv::writeFile(home + QStringLiteral("/.ambrel/cockpit.json"), QJsonDocument(QJsonObject{{"slots", slots}}).toJson()));
    WorkGroupStore groups(home + QStringLiteral("/.ambrel/groups"));
    LiveSession alpha = rememberedMember(kAlpha, front);
    alpha.name = QStringLiteral("alpha-4");
    LiveSession beta = rememberedMember(kBeta, back);
    beta.name = QStringLiteral("beta");
    frontend_ = groups.create(QStringLiteral("Frontend"), {alpha}).id;
    backend_ = groups.create(QStringLiteral("Backend"), {beta}).id;
    ASSERT_FALSE(frontend_.isEmpty());
    ASSERT_FALSE(backend_.isEmpty());
    const QJsonObject told{
        {kAlpha, QJsonObject{{"groupId", frontend_}, {"groupName", "Frontend"}, {"peers", QJsonArray{}}}},
        {kBeta, QJsonObject{{"groupId", backend_}, {"groupName", "Backend"}, {"peers", QJsonArray{}}}}};
    ASSERT_TRUE(testenv::writeFile(home + QStringLiteral("/.ambrel/group-announced.json"), QJsonDocument(told).toJson()));
  }

  static QStringList members(const QString& id) {
    return WorkGroupStore(QDir::homePath() + QStringLiteral("/.ambrel/groups")).groupWithId(id).value_or(WorkGroup{}).sessionIds;
  }
  // Clicks the sidebar line until the agent resumes `sessionId`, again every 10 s at the line's
  // newest place (the lines move as cards wake).
  bool wake(const QString& prefix, const QString& name, const QString& sessionId) {
    auto last = std::chrono::steady_clock::now() - std::chrono::seconds(20);
    return testenv::waitUntil(
        [&] {
          if (liveAgentSessions().contains(sessionId)) return true;
          const QPoint at = sidebarLineNamed(prefix, name);
          if (at.x() >= 0 && std::chrono::steady_clock::now() - last > std::chrono::seconds(10)) {
            desktop_.click(at.x(), at.y());
            last = std::chrono::steady_clock::now();
          }
          return false;
        },
        kTeamsDeadline);
  }

  static inline const QString kAlpha = QStringLiteral("aaaaaaaa-0000-4000-8000-000000000004");
  static inline const QString kFork = QStringLiteral("ffffffff-0000-4000-8000-000000000004");
  static inline const QString kBeta = QStringLiteral("bbbbbbbb-0000-4000-8000-000000000002");
  static inline const QString kGamma = QStringLiteral("cccccccc-0000-4000-8000-000000000003");
  QString frontend_;
  QString backend_;
};

// The cards woken one by one, the fork first: each team keeps the session the user put in it (the
// fork, woken in alpha-4's folder while alpha-4 sleeps, is not taken in its place), and nobody is
// told again of a team it was told of. gamma, in no team and woken last, is settled in the
// announcer's memory only after the others ran long enough to have been told.
TEST_F(RelaunchedTeamsDesktop, AForkWokenFirstStaysOutOfTheTeamAndNoMemberIsToldAgain) {
  ASSERT_TRUE(testenv::installFakeAgent());
  QProcessEnvironment extra;
  extra.insert(QStringLiteral("FAKE_CLAUDE_SOCKET"), QStringLiteral("1"));
  startApp(extra);
  ASSERT_FALSE(openSidebar(QString(), true).isEmpty())
      << debuglog::events(QStringLiteral("teams_sidebar")).join('\n').toStdString() << debuglog::text().toStdString();
  ASSERT_TRUE(wake(QStringLiteral("card:"), QStringLiteral("alpha-4-fork"), kFork))
      << liveAgentSessions().join(' ').toStdString() << debuglog::events("teams_sidebar").join('\n').toStdString();
  // The fork settled as a session in no team (7 s after it was first seen), its team unchanged.
  ASSERT_TRUE(testenv::waitUntil([&] { return announcedMemory().contains(kFork); }, kTeamsDeadline))
      << QJsonDocument(announcedMemory()).toJson().toStdString();
  EXPECT_FALSE(announcedMemory().value(kFork).toObject().contains("groupId"));
  EXPECT_EQ(members(frontend_), QStringList{kAlpha});

  ASSERT_TRUE(wake(QStringLiteral("member:") + backend_, QStringLiteral("beta"), kBeta));
  ASSERT_TRUE(wake(QStringLiteral("member:") + frontend_, QStringLiteral("alpha-4"), kAlpha));
  ASSERT_TRUE(wake(QStringLiteral("card:"), QStringLiteral("gamma"), kGamma));
  ASSERT_TRUE(testenv::waitUntil([&] { return announcedMemory().contains(kGamma); }, kTeamsDeadline))
      << QJsonDocument(announcedMemory()).toJson().toStdString();

  EXPECT_EQ(members(frontend_), QStringList{kAlpha});
  EXPECT_EQ(members(backend_), QStringList{kBeta});
  const QJsonObject memory = announcedMemory();
  EXPECT_EQ(memory.value(kAlpha).toObject().value("groupId").toString(), frontend_);
  EXPECT_EQ(memory.value(kBeta).toObject().value("groupId").toString(), backend_);
  EXPECT_FALSE(socketTraffic().contains("work group")) << socketTraffic().toStdString();
  EXPECT_EQ(debuglog::events(QStringLiteral("grupo_anunciado")).size(), 0)
      << debuglog::events(QStringLiteral("grupo_anunciado")).join('\n').toStdString();
  // The sidebar shows alpha-4 under Frontend and the fork among the cards in no team.
  EXPECT_TRUE(testenv::waitUntil(
      [] {
        return sidebarLineNamed(QStringLiteral("member:"), QStringLiteral("alpha-4")).x() >= 0 &&
               sidebarLineNamed(QStringLiteral("card:"), QStringLiteral("alpha-4-fork")).x() >= 0 &&
               sidebarLineNamed(QStringLiteral("member:"), QStringLiteral("alpha-4-fork")).x() < 0;
      },
      kTeamsDeadline))
      << debuglog::events("teams_sidebar").last().toStdString();
}

}  // namespace
