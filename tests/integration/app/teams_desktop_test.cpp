// The Teams sidebar in the running app: the real ambrel on a private X desktop with a window
// manager and a tray host, a team "alpha" remembering two members and two shell cards on disk.
// The cockpit opens from the tray menu and the workbench's all-cards page shows the sidebar with
// "All (2)", alpha's block and its members, and "Ungrouped (2)". Clicking alpha filters the grid
// to it and clicking again shows every card; the resize handle dragged 300 points right stores
// 460, which a relaunch keeps; the collapse button hides the sidebar and says so in the
// settings.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <memory>
#include <vector>

#include "groups/work_group_store.h"
#include "support/desktop_session.h"
#include "support/test_env.h"

namespace {

using overlaytest::DesktopSession;

// Generous: the sanitizer build of the app starts slowly on a loaded machine.
constexpr auto kTeamsDeadline = std::chrono::seconds(90);
constexpr int kScreenWidth = 1600;

QStringList teamsEvents(const QString& name) {
  QFile file(QDir::homePath() + QStringLiteral("/.ambrel/logs/debug.log"));
  if (!file.open(QIODevice::ReadOnly)) return {};
  QStringList found;
  for (const QString& line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n')))
    if (line.contains(QLatin1Char(' ') + name + QLatin1Char(' ')) || line.endsWith(QLatin1Char(' ') + name))
      found.append(line);
  return found;
}

QString teamsField(const QString& line, const QString& name) {
  const QRegularExpression pattern(QLatin1Char(' ') + QRegularExpression::escape(name) + QStringLiteral("=\"([^\"]*)\""));
  return pattern.match(line).captured(1);
}

QPoint teamsPoint(const QString& text) {
  const QStringList parts = text.split(QLatin1Char(','));
  return parts.size() >= 2 ? QPoint(parts[0].toInt(), parts[1].toInt()) : QPoint(-1, -1);
}

// A sidebar line's field: "x,y,count,selected,text".
struct SidebarLine {
  QPoint centre{-1, -1};
  int count = -1;
  bool selected = false;
  QString text;
};

SidebarLine sidebarLine(const QString& event, const QString& key) {
  const QStringList parts = teamsField(event, key).split(QLatin1Char(','));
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
  void TearDown() override {
    if (app_ && app_->state() != QProcess::NotRunning) {
      app_->terminate();
      if (!app_->waitForFinished(10000)) app_->kill();
      app_->waitForFinished(5000);
    }
  }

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

  void startApp() {
    QProcessEnvironment env = desktop_.environment();
    env.insert(QStringLiteral("HOME"), QDir::homePath());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.remove(QStringLiteral("AMBREL_TEST_HOST"));
    app_ = std::make_unique<QProcess>();
    app_->setProcessEnvironment(env);
    app_->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    app_->start(testenv::binary(QStringLiteral("ambrel")), {});
    ASSERT_TRUE(app_->waitForStarted(30000));
  }

  // Opens the tray menu (clicked again every 10 s, as a person would on a busy machine) and
  // returns its "menu_shown" line.
  QString openMenu() {
    std::vector<QPoint> icon;
    if (!testenv::waitUntil(
            [&] {
              icon = overlaytest::colorBands(desktop_.screenshot(), QRect(kScreenWidth - 400, 0, 400, 40), QColor(200, 122, 30), 30, 4);
              return !icon.empty();
            },
            kTeamsDeadline))
      return {};
    const qsizetype before = teamsEvents(QStringLiteral("menu_shown")).size();
    auto lastClick = std::chrono::steady_clock::now();
    desktop_.click(icon.front().x(), icon.front().y());
    const bool shown = testenv::waitUntil(
        [&] {
          if (teamsEvents(QStringLiteral("menu_shown")).size() > before) return true;
          if (std::chrono::steady_clock::now() - lastClick > std::chrono::seconds(10)) {
            desktop_.click(icon.front().x(), icon.front().y());
            lastClick = std::chrono::steady_clock::now();
          }
          return false;
        },
        kTeamsDeadline);
    return shown ? teamsEvents(QStringLiteral("menu_shown")).last() : QString();
  }

  // The first event `name` after the first `seen` that `accept` takes; empty when none comes.
  static QString nextEvent(const QString& name, qsizetype seen, const std::function<bool(const QString&)>& accept) {
    QString found;
    testenv::waitUntil(
        [&] {
          const QStringList lines = teamsEvents(name);
          for (qsizetype i = seen; i < lines.size(); ++i)
            if (accept(lines[i])) {
              found = lines[i];
              return true;
            }
          return false;
        },
        kTeamsDeadline);
    return found;
  }

  // The cockpit from the menu, then the all-cards page from the navigator's toolbar; returns the
  // first sidebar event that lists alpha once the window is laid out, with the sidebar `width`
  // wide (the first events can come while the window manager still places the window); any width
  // when `width` is empty.
  QString openSidebar(const QString& width) {
    const QString menu = openMenu();
    const QPoint cockpit = teamsPoint(teamsField(menu, QStringLiteral("cockpitButton")));
    if (cockpit.x() < 0) return {};
    const qsizetype columnsSeen = teamsEvents(QStringLiteral("workbench_columns")).size();
    desktop_.click(cockpit.x(), cockpit.y());
    const QString columns = nextEvent(QStringLiteral("workbench_columns"), columnsSeen, [](const QString& line) {
      return teamsPoint(teamsField(line, QStringLiteral("allCards"))).x() >= 0;
    });
    const QPoint allCards = teamsPoint(teamsField(columns, QStringLiteral("allCards")));
    if (allCards.x() < 0) return {};
    const qsizetype seen = teamsEvents(QStringLiteral("teams_sidebar")).size();
    desktop_.click(allCards.x(), allCards.y());
    return nextEvent(QStringLiteral("teams_sidebar"), seen, [this, &width](const QString& line) {
      return sidebarLine(line, QStringLiteral("group:") + alpha_).centre.x() >= 0 &&
             (width.isEmpty() || teamsField(line, QStringLiteral("width")) == width);
    });
  }

  void quitFromTheMenu() {
    const QPoint quit = teamsPoint(teamsField(openMenu(), QStringLiteral("quit")));
    ASSERT_GE(quit.x(), 0);
    desktop_.click(quit.x(), quit.y());
    ASSERT_TRUE(app_->waitForFinished(60000));
    EXPECT_EQ(app_->exitCode(), 0);
  }

  // Clicks the point and returns the next sidebar event whose filter is `filter` and whose line
  // `selectedKey` is drawn selected (the lines follow the filter on the next reload).
  QString clickForFilter(const QPoint& at, const QString& filter, const QString& selectedKey) {
    const qsizetype seen = teamsEvents(QStringLiteral("teams_sidebar")).size();
    desktop_.click(at.x(), at.y());
    return nextEvent(QStringLiteral("teams_sidebar"), seen, [&](const QString& line) {
      return teamsField(line, QStringLiteral("filter")) == filter && sidebarLine(line, selectedKey).selected;
    });
  }

  DesktopSession desktop_;
  std::unique_ptr<QProcess> app_;
  QString alpha_;
};

TEST_F(TeamsDesktop, TheSidebarListsFiltersResizesAcrossARelaunchAndCollapses) {
  startApp();
  const QString shown = openSidebar(QStringLiteral("210"));  // the default width
  ASSERT_FALSE(shown.isEmpty()) << teamsEvents(QStringLiteral("teams_sidebar")).join('\n').toStdString()
                                << desktop_.describe().toStdString();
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
  ASSERT_FALSE(filtered.isEmpty()) << teamsEvents(QStringLiteral("teams_sidebar")).join('\n').toStdString();
  EXPECT_FALSE(sidebarLine(filtered, QStringLiteral("all")).selected);
  EXPECT_FALSE(clickForFilter(alpha.centre, QStringLiteral("all"), QStringLiteral("all")).isEmpty());

  // The handle dragged 300 points right, in steps: the width stops at 460 and is stored once.
  const QPoint handle = teamsPoint(teamsField(shown, QStringLiteral("handle")));
  ASSERT_GE(handle.x(), 0) << shown.toStdString();
  const auto at = [&](int dx) { return QStringList{QString::number(handle.x() + dx), QString::number(handle.y())}; };
  desktop_.run(QStringLiteral("xdotool"), QStringList{"mousemove"} + at(0));
  desktop_.run(QStringLiteral("xdotool"), {"mousedown", "1"});
  for (const int dx : {10, 60, 120, 180, 240, 300}) desktop_.run(QStringLiteral("xdotool"), QStringList{"mousemove"} + at(dx));
  desktop_.run(QStringLiteral("xdotool"), {"mouseup", "1"});
  EXPECT_TRUE(testenv::waitUntil(
      [] { return teamsSetting(QStringLiteral("cockpit.groupSidebarWidth")).toDouble() == 460; }, kTeamsDeadline))
      << teamsSetting(QStringLiteral("cockpit.groupSidebarWidth")).toString().toStdString();

  quitFromTheMenu();
  startApp();
  // After a relaunch the sidebar is back with the stored width (how much of it the window shows
  // depends on the room the cards leave).
  const QString again = openSidebar({});
  ASSERT_FALSE(again.isEmpty()) << teamsEvents(QStringLiteral("teams_sidebar")).join('\n').toStdString();
  EXPECT_EQ(teamsSetting(QStringLiteral("cockpit.groupSidebarWidth")).toDouble(), 460);

  // The sidebar's own collapse button hides it, and the setting says so.
  const QPoint collapse = teamsPoint(teamsField(again, QStringLiteral("collapse")));
  ASSERT_GE(collapse.x(), 0) << again.toStdString();
  desktop_.click(collapse.x(), collapse.y());
  EXPECT_TRUE(testenv::waitUntil(
      [] { return teamsSetting(QStringLiteral("cockpit.groupSidebarOpen")).toString() == QStringLiteral("false"); },
      kTeamsDeadline));
}

}  // namespace
