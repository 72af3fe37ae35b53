// The Sessions tab in the running app: the real ambrel on a private X desktop with a window
// manager and a tray host, two fake agents started outside the cockpit in project P, past
// sessions of P and Q, "sessions.project" = P and the Messages API at a loopback server. Opened
// from the tray menu, the tab shows the outside sessions and P's past ones only; one agent's card
// dragged onto the other's sends the second a request about the first; a card is renamed through
// its menu, a past one's accounting is reviewed (again after the sheet closed: a new request); a
// past one resumes in the cockpit with --resume; "Open Session Here" starts an xterm in a folder
// whose name holds quotes and a dollar sign; "Install Command" links ambrel-claude.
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
#include <algorithm>
#include <memory>
#include <vector>

#include "support/app_process.h"
#include "support/desktop_session.h"
#include "support/fake_agent.h"
#include "support/loopback_http_server.h"
#include "support/test_env.h"

namespace {

using overlaytest::DesktopSession;

constexpr auto kSessionsDeadline = std::chrono::seconds(90);

QString sessionsLog() {
  QFile file(QDir::homePath() + QStringLiteral("/.ambrel/logs/debug.log"));
  return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

QStringList linesOf(const QString& name) {
  QStringList found;
  for (const QString& line : sessionsLog().split(QLatin1Char('\n')))
    if (line.contains(QLatin1Char(' ') + name + QLatin1Char(' ')) || line.endsWith(QLatin1Char(' ') + name))
      found.append(line);
  return found;
}

QString valueOf(const QString& line, const QString& name) {
  const QRegularExpression pattern(QLatin1Char(' ') + QRegularExpression::escape(name) + QStringLiteral("=\"([^\"]*)\""));
  return pattern.match(line).captured(1);
}

QPoint centreOf(const QString& text) {
  const QStringList parts = text.split(QLatin1Char(','));
  return parts.size() == 2 ? QPoint(parts[0].toInt(), parts[1].toInt()) : QPoint(-1, -1);
}

// The names of the cards in a "sessions_view" line, by position.
QStringList cardNames(const QString& line) {
  QStringList names;
  const int cards = valueOf(line, QStringLiteral("cards")).toInt();
  for (int i = 0; i < std::min(cards, 6); ++i) names << valueOf(line, QStringLiteral("name%1").arg(i));
  return names;
}

// Two past sessions of a project, with priced turns from the last hour.
void writePastSessions(const QString& folder, const QString& tag) {
  const QString projectDir = QDir::homePath() + QStringLiteral("/.claude/projects/") + QString(folder).replace(u'/', u'-').replace(u'.', u'-');
  QDir().mkpath(projectDir);
  const QDateTime at = QDateTime::currentDateTimeUtc().addSecs(-1800);
  for (int n = 1; n <= 2; ++n) {
    const QString id = QStringLiteral("0000000%1-%2%2%2%2-4000-8000-00000000000%1").arg(n).arg(tag);
    const QJsonObject user{{"type", "user"}, {"timestamp", at.toString(Qt::ISODateWithMs)}, {"sessionId", id},
                           {"cwd", folder}, {"uuid", id + "-u"},
                           {"message", QJsonObject{{"role", "user"}, {"content", "question " + tag}}}};
    const QJsonObject usage{{"input_tokens", 1200}, {"output_tokens", 300}, {"cache_creation_input_tokens", 100},
                            {"cache_read_input_tokens", 5000}};
    const QJsonObject reply{{"type", "assistant"}, {"timestamp", at.addSecs(n).toString(Qt::ISODateWithMs)},
                            {"sessionId", id}, {"cwd", folder}, {"uuid", id + "-a"}, {"requestId", id + "-r"},
                            {"message", QJsonObject{{"id", id + "-m"}, {"model", "claude-sonnet-4-5-20250929"},
                                                    {"role", "assistant"}, {"usage", usage},
                                                    {"content", QJsonArray{QJsonObject{{"type", "text"}, {"text", "answer"}}}}}}};
    testenv::writeFile(projectDir + u'/' + id + ".jsonl", QJsonDocument(user).toJson(QJsonDocument::Compact) + '\n' +
                                                             QJsonDocument(reply).toJson(QJsonDocument::Compact) + '\n');
  }
}

class SessionsDesktop : public ::testing::Test {
 protected:
  void SetUp() override {
    const QString failure = desktop_.start(1600, 1000);
    ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
    // The walk types text and holds no key: a release that a busy machine delays must not turn
    // into the server's repeats of the key.
    ASSERT_TRUE(desktop_.setKeyRepeat(false));
    desktop_.launch(QStringLiteral("trayer"), {"--edge", "top", "--align", "right", "--widthtype", "request",
                                               "--height", "32", "--SetDockType", "true", "--expand", "true"});
    ASSERT_TRUE(testenv::installFakeAgent());
    projectP_ = QDir::homePath() + QStringLiteral("/work/projP");
    QDir().mkpath(projectP_);
    writePastSessions(projectP_, QStringLiteral("P"));
    writePastSessions(QDir::homePath() + QStringLiteral("/work/projQ"), QStringLiteral("Q"));
    testenv::writeFile(QDir::homePath() + "/.claude/.credentials.json", R"({"claudeAiOauth":{"accessToken":"t"}})");
    QSettings settings(QDir::homePath() + QStringLiteral("/.config/Ambrel/ambrel.conf"), QSettings::IniFormat);
    settings.setValue(QStringLiteral("usageClaudeEnabled"), QStringLiteral("false"));
    settings.setValue(QStringLiteral("sessions.project"), QStringLiteral("projP"));
    settings.setValue(QStringLiteral("sessions.filter"), QStringLiteral("all"));
    settings.setValue(QStringLiteral("messagesApi.baseURL"), api_.baseUrl());
    settings.setValue(QStringLiteral("keychainConsent.claudeCredentials.v1"), QStringLiteral("granted"));
  }
  void TearDown() override { app_.stop(); }

  void startApp() { ASSERT_TRUE(app_.start(desktop_, {}, QDir::homePath() + QStringLiteral("/.local/bin"))); }

  // Waits for a new line of `event` after the first `seen` that `accept` takes.
  static QString nextLine(const QString& event, qsizetype seen, const std::function<bool(const QString&)>& accept) {
    QString found;
    testenv::waitUntil(
        [&] {
          const QStringList lines = linesOf(event);
          for (qsizetype i = lines.size() - 1; i >= seen; --i)
            if (accept(lines[i])) {
              found = lines[i];
              return true;
            }
          return false;
        },
        kSessionsDeadline);
    return found;
  }

  // Tray icon, menu, cockpit button, Sessions tab: the view's first line with `cards` cards.
  QString openSessionsTab(int cards) {
    const QPoint icon = overlaytest::trayIconCentre(desktop_, kSessionsDeadline);
    if (icon.x() < 0) return {};
    qsizetype seen = linesOf(QStringLiteral("menu_shown")).size();
    auto lastClick = std::chrono::steady_clock::now();
    desktop_.click(icon.x(), icon.y());
    testenv::waitUntil(
        [&] {
          if (linesOf(QStringLiteral("menu_shown")).size() > seen) return true;
          if (std::chrono::steady_clock::now() - lastClick > std::chrono::seconds(10)) {
            desktop_.click(icon.x(), icon.y());
            lastClick = std::chrono::steady_clock::now();
          }
          return false;
        },
        kSessionsDeadline);
    const QPoint cockpit = centreOf(valueOf(linesOf(QStringLiteral("menu_shown")).value(seen), QStringLiteral("cockpitButton")));
    if (cockpit.x() < 0) return {};
    seen = linesOf(QStringLiteral("cockpit_tabs")).size();
    desktop_.click(cockpit.x(), cockpit.y());
    const QString tabs = nextLine(QStringLiteral("cockpit_tabs"), seen, [](const QString&) { return true; });
    const QPoint sessionsTab = centreOf(valueOf(tabs, QStringLiteral("sessions")));
    if (sessionsTab.x() < 0) return {};
    desktop_.click(sessionsTab.x(), sessionsTab.y());
    return nextLine(QStringLiteral("sessions_view"), 0, [cards](const QString& line) {
      return valueOf(line, QStringLiteral("cards")).toInt() == cards && !valueOf(line, QStringLiteral("card0")).isEmpty();
    });
  }

  // Opens the menu of the card named `name` in `view` and clicks its entry `entry`.
  bool chooseFromCardMenu(const QString& view, const QString& name, const QString& entry) {
    if (!cardNames(view).contains(name)) return false;
    const qsizetype seen = linesOf(QStringLiteral("sessions_card_menu")).size();
    // The card's menu button where the grid shows it now (a grid that settles moves its cards
    // after the line the caller read), clicked again, as a person would, while a busy machine
    // lets a click go by (a sheet still closing over the grid, say), until the menu shows.
    QString shown;
    testenv::waitUntil([&] {
      const QStringList views = linesOf(QStringLiteral("sessions_view"));
      const QString now = views.isEmpty() ? view : views.last();
      const int index = int(cardNames(now).indexOf(name));
      if (index < 0) return false;
      const QPoint menu = centreOf(valueOf(now, QStringLiteral("menu%1").arg(index)));
      desktop_.click(menu.x(), menu.y());
      return testenv::waitUntil([&] {
        const QStringList lines = linesOf(QStringLiteral("sessions_card_menu"));
        if (lines.size() > seen) shown = lines.last();
        return !shown.isEmpty();
      }, std::chrono::seconds(10));
    }, kSessionsDeadline);
    for (int i = 0; !valueOf(shown, QStringLiteral("entry%1").arg(i)).isEmpty(); ++i)
      if (valueOf(shown, QStringLiteral("entry%1").arg(i)) == entry) {
        const QPoint at = centreOf(valueOf(shown, QStringLiteral("at%1").arg(i)));
        desktop_.click(at.x(), at.y());
        return true;
      }
    return false;
  }

  // Presses at `from`, moves in steps to `to` and lets go there.
  void drag(const QPoint& from, const QPoint& to) {
    const auto xdo = [this](const QStringList& args) { desktop_.run(QStringLiteral("xdotool"), args); };
    xdo({"mousemove", QString::number(from.x()), QString::number(from.y())});
    xdo({"mousedown", "1"});
    for (int step = 1; step <= 12; ++step) {
      const QPoint at = from + (to - from) * step / 12;
      xdo({"mousemove", QString::number(at.x()), QString::number(at.y())});
      testenv::waitUntil([] { return false; }, std::chrono::milliseconds(60));
    }
    xdo({"mouseup", "1"});
  }

  DesktopSession desktop_;
  overlaytest::AppProcess app_;
  QString projectP_;
  LoopbackHttpServer api_{[](const LoopbackHttpServer::Request&) {
    LoopbackHttpServer::Response response;
    response.headers.insert("Content-Type", "application/json");
    response.body = R"({"id":"m","type":"message","role":"assistant","content":[{"type":"text","text":"**Prompt growth** drove it."}],"stop_reason":"end_turn","usage":{"input_tokens":1,"output_tokens":1}})";
    return response;
  }};
};

}  // namespace

TEST_F(SessionsDesktop, TheTabShowsSendsRenamesReviewsResumesLaunchesAndInstalls) {
  testagent::FakeAgent first(projectP_, QStringLiteral("agent-a"));
  testagent::FakeAgent second(projectP_, QStringLiteral("agent-b"));
  ASSERT_TRUE(testenv::waitUntil([&] { return first.live() && second.live(); }, kSessionsDeadline));
  startApp();

  // 1. The two outside sessions and P's two past sessions only.
  const QString page = openSessionsTab(4);
  ASSERT_FALSE(page.isEmpty()) << sessionsLog().toStdString() << desktop_.describe().toStdString();
  const QStringList names = cardNames(page);
  ASSERT_TRUE(names.contains(QStringLiteral("agent-a")) && names.contains(QStringLiteral("agent-b"))) << page.toStdString();
  desktop_.screenshot().save(QDir::homePath() + QStringLiteral("/sessions-grid.png"));

  // 2. agent-a's card dropped onto agent-b's: the sheet sends agent-b one line about agent-a.
  const qsizetype composeSeen = linesOf(QStringLiteral("sessions_compose")).size();
  drag(centreOf(valueOf(page, QStringLiteral("card%1").arg(names.indexOf("agent-a")))),
       centreOf(valueOf(page, QStringLiteral("card%1").arg(names.indexOf("agent-b")))));
  const QString compose = nextLine(QStringLiteral("sessions_compose"), composeSeen, [](const QString&) { return true; });
  ASSERT_FALSE(compose.isEmpty()) << sessionsLog().toStdString() << desktop_.describe().toStdString();
  const QPoint editor = centreOf(valueOf(compose, QStringLiteral("editor")));
  desktop_.click(editor.x(), editor.y());
  desktop_.run(QStringLiteral("xdotool"), {"type", "--delay", "30", "please review"});
  const QPoint send = centreOf(valueOf(compose, QStringLiteral("send")));
  desktop_.click(send.x(), send.y());
  ASSERT_TRUE(testenv::waitUntil([&] { return second.received().contains("please review"); }, kSessionsDeadline));
  const QByteArray line = second.received().trimmed().split('\n').last();
  const QJsonObject sent = QJsonDocument::fromJson(line).object();
  EXPECT_EQ(sent.value("session_id").toString(), second.live()->sessionId);
  EXPECT_EQ(sent.value("priority").toString(), QStringLiteral("now"));
  const QString content = sent.value("message").toObject().value("content").toString();
  EXPECT_TRUE(content.startsWith(QStringLiteral("[Context: this request concerns another Claude Code session.]\n"
                                                "- Session name: agent-a\n")))
      << content.toStdString();
  EXPECT_TRUE(content.endsWith(QStringLiteral("\n\nplease review")));
  EXPECT_FALSE(first.received().contains("please review"));

  // 3. "Rename" on agent-a: the agent gets the line and the card follows.
  ASSERT_TRUE(chooseFromCardMenu(page, QStringLiteral("agent-a"), QStringLiteral("Rename"))) << sessionsLog().toStdString();
  ASSERT_FALSE(desktop_.findWindow(QStringLiteral("Rename Session")).isEmpty()) << desktop_.describe().toStdString();
  desktop_.run(QStringLiteral("xdotool"), {"type", "--delay", "30", "renamed-x"});
  desktop_.run(QStringLiteral("xdotool"), {"key", "Return"});
  EXPECT_TRUE(testenv::waitUntil([&] { return first.received().contains("\"name\":\"renamed-x\""); }, kSessionsDeadline));
  const QString renamed = nextLine(QStringLiteral("sessions_view"), 0,
                                   [](const QString& line) { return cardNames(line).contains(QStringLiteral("renamed-x")); });
  EXPECT_FALSE(renamed.isEmpty()) << sessionsLog().toStdString();
  const QString view = renamed.isEmpty() ? page : renamed;

  // 4. A review of a past session: one request with the instructions; the sheet closed puts the
  // advisor back to idle, so asking again sends a new request.
  QString past;
  for (const QString& name : cardNames(view))
    if (!name.startsWith(QStringLiteral("agent-")) && name != QStringLiteral("renamed-x")) past = name;
  ASSERT_FALSE(past.isEmpty()) << view.toStdString();
  ASSERT_TRUE(chooseFromCardMenu(view, past, QStringLiteral("Ask for advice")));
  ASSERT_TRUE(testenv::waitUntil([&] { return api_.requests().size() == 1; }, kSessionsDeadline));
  const QJsonObject body = QJsonDocument::fromJson(api_.requests()[0].body).object();
  EXPECT_TRUE(QJsonDocument(body).toJson().contains("You are looking at the accounting of a single Claude Code session"));
  EXPECT_TRUE(QJsonDocument(body).toJson().contains("Respond in English."));
  ASSERT_FALSE(desktop_.findWindow(past).isEmpty()) << desktop_.describe().toStdString();
  desktop_.run(QStringLiteral("xdotool"), {"key", "Escape"});
  ASSERT_TRUE(testenv::waitUntil([&] { return desktop_.findWindow(past).isEmpty(); }, kSessionsDeadline));
  ASSERT_TRUE(chooseFromCardMenu(view, past, QStringLiteral("Ask for advice")));
  EXPECT_TRUE(testenv::waitUntil([&] { return api_.requests().size() == 2; }, kSessionsDeadline));
  desktop_.run(QStringLiteral("xdotool"), {"key", "Escape"});
  ASSERT_TRUE(testenv::waitUntil([&] { return desktop_.findWindow(past).isEmpty(); }, kSessionsDeadline));

  // 5. "Open Session Here" in a folder named a "b" $c: an xterm runs the launcher there.
  const QString odd = QDir::homePath() + QStringLiteral("/work/a \"b\" $c");
  QDir().mkpath(odd);
  const QPoint launch = centreOf(valueOf(page, QStringLiteral("launch")));
  desktop_.click(launch.x(), launch.y());
  ASSERT_FALSE(desktop_.findWindow(QStringLiteral("Choose Project Folder")).isEmpty()) << desktop_.describe().toStdString();
  desktop_.run(QStringLiteral("xdotool"), {"type", "--delay", "20", odd});
  desktop_.run(QStringLiteral("xdotool"), {"key", "Return"});
  EXPECT_TRUE(testenv::waitUntil(
      [&] { return !desktop_.run(QStringLiteral("xdotool"), {"search", "--class", "XTerm"}).isEmpty(); }, kSessionsDeadline))
      << desktop_.describe().toStdString();
  const auto launchedThere = [&] {
    for (const QFileInfo& record : QDir(QDir::homePath() + "/.fake-claude").entryInfoList({"*.json"}, QDir::Files))
      if (QJsonDocument::fromJson(testenv::readFile(record.filePath())).object().value("cwd").toString() == odd) return true;
    return false;
  };
  EXPECT_TRUE(testenv::waitUntil(launchedThere, kSessionsDeadline));
  const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
  const QString launchFolder = runtime.isEmpty() ? QDir::homePath() + QStringLiteral("/.ambrel/launch")
                                                 : runtime + QStringLiteral("/ambrel/launch");
  EXPECT_TRUE(testenv::waitUntil([&] { return QDir(launchFolder).isEmpty(); }, kSessionsDeadline)) << "the script removed itself";
  const QFile::Permissions owner = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
  EXPECT_EQ(QFileInfo(launchFolder).permissions() & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser), owner);

  // 6. "Install Command": the link to the built ferrule, and the button says so.
  // The terminal the launch opened came up over the desktop: the cockpit is brought forward, and
  // a click a busy machine lets go by is given again.
  const QPoint install = centreOf(valueOf(page, QStringLiteral("install")));
  const QString cockpit = desktop_.findWindow(QStringLiteral("Cockpit"));
  QString installed;
  testenv::waitUntil([&] {
    if (!cockpit.isEmpty()) desktop_.run(QStringLiteral("xdotool"), {"windowactivate", "--sync", cockpit});
    desktop_.click(install.x(), install.y());
    return testenv::waitUntil([&] {
      for (const QString& line : linesOf(QStringLiteral("sessions_view")))
        if (valueOf(line, QStringLiteral("installText")) == QStringLiteral("Installed")) installed = line;
      return !installed.isEmpty();
    }, std::chrono::seconds(10));
  }, kSessionsDeadline);
  EXPECT_FALSE(installed.isEmpty()) << sessionsLog().toStdString();

  // 7. "Resume in Cockpit" on the past session: the workbench comes forward with a card running
  // the agent with --resume and that session's id.
  ASSERT_TRUE(chooseFromCardMenu(view, past, QStringLiteral("Resume in Cockpit")));
  const auto resumed = [&] {
    for (const QFileInfo& record : QDir(QDir::homePath() + "/.fake-claude").entryInfoList({"*.json"}, QDir::Files)) {
      const QJsonObject started = QJsonDocument::fromJson(testenv::readFile(record.filePath())).object();
      const QJsonArray argv = started.value("argv").toArray();
      for (qsizetype i = 0; i + 1 < argv.size(); ++i)
        if (argv[i].toString() == QStringLiteral("--resume") && argv[i + 1].toString().contains(QStringLiteral("-PPPP-4000-8000-")) && started.value("cwd").toString() == projectP_)
          return true;
    }
    return false;
  };
  EXPECT_TRUE(testenv::waitUntil(resumed, kSessionsDeadline)) << sessionsLog().toStdString();
}
