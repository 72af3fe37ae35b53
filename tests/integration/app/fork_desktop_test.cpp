// Forks in the running app: the real ambrel on a private X desktop with a window manager and a tray
// host, the real agent CLI from npm as the user's `claude` (run offline against a stand-in of its
// Messages API in this process), xdotool as the user's hand. A fork made from the header of a card
// in full view is shown and takes what is typed next; a fork quit before its first turn comes back
// after a relaunch with the conversation it showed; a fork put to sleep from its header's close
// question while its origin goes on keeps its navigator row, and woken from it, or after a
// relaunch, it carries the conversation it showed and none of its origin's later turns.
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSettings>
#include <optional>

#include "catalog/cc_transcript.h"
#include "live/live_session.h"
#include "live/session_registry.h"
#include "support/app_process.h"
#include "support/debug_log_lines.h"
#include "support/desktop_session.h"
#include "support/messages_stand_in.h"
#include "support/test_env.h"
#include "workbench_desktop_rig.h"

namespace {

// Generous: the sanitizer build of the app and the agent start slowly on a loaded machine.
constexpr auto kForkDeadline = std::chrono::seconds(90);
constexpr const char* kApiKey = "sk-ant-stand-in-0123456789abcdefghij";

// One start of the agent, as the wrapper recorded it: its process id and arguments.
struct AgentRun {
  qint64 pid = 0;
  QStringList arguments;
  // The value after `option`, or none.
  std::optional<QString> value(const QString& option) const {
    const qsizetype at = arguments.indexOf(option);
    return at >= 0 && at + 1 < arguments.size() ? std::optional(arguments.at(at + 1)) : std::nullopt;
  }
  // The session resumed, as the test prints it ("none" without one).
  std::string resumed() const { return value(QStringLiteral("--resume")).value_or(QStringLiteral("none")).toStdString(); }
};

class ForkDesktop : public WorkbenchDesktopRig {
 protected:
  void SetUp() override {
    cli_ = testenv::source(QStringLiteral("tests/integration/realcli/agent-cli/node_modules/.bin/claude"));
    if (!QFileInfo(cli_).isExecutable()) GTEST_SKIP() << "the real agent CLI is not installed: `make deps` runs npm ci";
    WorkbenchDesktopRig::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_TRUE(desktop_.setKeyRepeat(false));
    standIn_ = std::make_unique<MessagesStandIn>(MessagesStandIn::ToolCall{});
    project_ = QDir::homePath() + QStringLiteral("/src/repo");
    ASSERT_TRUE(QDir().mkpath(project_));
    project_ = QFileInfo(project_).canonicalFilePath();
    acceptOnboarding();
    installAgent();
  }
  // The agent's own settings as a user who has started it once leaves them: onboarding done, the
  // key approved, the project trusted.
  void acceptOnboarding() const {
    const QString key = QString::fromLatin1(kApiKey);
    const QJsonObject config{
        {"hasCompletedOnboarding", true},
        {"theme", "dark"},
        {"customApiKeyResponses", QJsonObject{{"approved", QJsonArray{key.right(20)}}, {"rejected", QJsonArray()}}},
        {"projects", QJsonObject{{project_, QJsonObject{{"hasTrustDialogAccepted", true}}}}}};
    ASSERT_TRUE(testenv::writeFile(QDir::homePath() + QStringLiteral("/.claude.json"), QJsonDocument(config).toJson()));
  }
  // The user's `claude`: the real CLI, offline against the stand-in, each start recorded.
  void installAgent() const {
    const QString bin = QDir::homePath() + QStringLiteral("/.local/bin");
    ASSERT_TRUE(QDir().mkpath(bin));
    const QString script = QStringLiteral(
                               "#!/bin/sh\n"
                               "printf '%s\\n' \"$$ $*\" >> \"$HOME/agent-runs.txt\"\n"
                               "export ANTHROPIC_BASE_URL='%1' ANTHROPIC_API_KEY='%2' DISABLE_AUTOUPDATER=1 "
                               "DISABLE_TELEMETRY=1 CLAUDE_CODE_DISABLE_NONESSENTIAL_TRAFFIC=1\n"
                               "exec '%3' \"$@\"\n")
                               .arg(standIn_->baseUrl(), QString::fromLatin1(kApiKey), cli_);
    ASSERT_TRUE(testenv::writeFile(bin + QStringLiteral("/claude"), script.toUtf8()));
    ASSERT_TRUE(QFile::setPermissions(bin + QStringLiteral("/claude"),
                                      QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
  }
  // A conversation the user had earlier in the project: one print-mode turn; its session id.
  QString earlierConversation(const QString& prompt) {
    QProcess run;
    run.setWorkingDirectory(project_);
    run.start(QDir::homePath() + QStringLiteral("/.local/bin/claude"), {QStringLiteral("-p"), prompt});
    EXPECT_TRUE(run.waitForStarted(30000));
    EXPECT_TRUE(testenv::waitUntil([&] { return run.state() == QProcess::NotRunning; }, kForkDeadline))
        << run.readAllStandardError().toStdString();
    EXPECT_EQ(run.exitCode(), 0) << run.readAllStandardError().toStdString();
    QDirIterator files(QDir::homePath() + QStringLiteral("/.claude/projects"), {QStringLiteral("*.jsonl")}, QDir::Files,
                       QDirIterator::Subdirectories);
    while (files.hasNext()) {
      const QFileInfo file(files.next());
      if (testenv::readFile(file.filePath()).contains(prompt.toUtf8())) return file.completeBaseName();
    }
    return {};
  }

  static QList<AgentRun> agentRuns() {
    QList<AgentRun> runs;
    for (const QString& line : QString::fromUtf8(testenv::readFile(QDir::homePath() + QStringLiteral("/agent-runs.txt")))
                                   .split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
      QStringList words = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
      if (words.size() < 2 || words.contains(QStringLiteral("-p"))) continue;
      AgentRun run;
      run.pid = words.takeFirst().toLongLong();
      run.arguments = words;
      runs.append(run);
    }
    return runs;
  }
  // The agent's print run that made the fork session `session` (the cockpit runs one before a
  // fork's agent starts), or none.
  static std::optional<AgentRun> runMaking(const QString& session) {
    for (const QString& line : QString::fromUtf8(testenv::readFile(QDir::homePath() + QStringLiteral("/agent-runs.txt")))
                                   .split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
      AgentRun run;
      run.arguments = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
      if (run.arguments.size() < 2) continue;
      run.pid = run.arguments.takeFirst().toLongLong();
      if (run.arguments.contains(QStringLiteral("-p")) && run.value(QStringLiteral("--session-id")) == session) return run;
    }
    return std::nullopt;
  }
  // The first start of the card named `name` after the first `seen` starts.
  static std::optional<AgentRun> runOf(const QString& name, qsizetype seen) {
    std::optional<AgentRun> found;
    testenv::waitUntil(
        [&] {
          const QList<AgentRun> runs = agentRuns();
          for (qsizetype i = seen; i < runs.size() && !found; ++i)
            if (runs[i].value(QStringLiteral("--name")) == name) found = runs[i];
          return found.has_value();
        },
        kForkDeadline);
    return found;
  }
  // The agent's own record of the run, once it waits at its prompt.
  static std::optional<LiveSession> readyAgent(const AgentRun& run) {
    std::optional<LiveSession> ready;
    testenv::waitUntil(
        [&] {
          for (const LiveSession& live : SessionRegistry().snapshot())
            if (live.pid == run.pid && live.status == LiveSession::Status::idle) ready = live;
          return ready.has_value();
        },
        kForkDeadline);
    if (!ready) {
      QStringList seen;
      for (const QString& name : QDir(QDir::homePath() + QStringLiteral("/.claude/sessions")).entryList(QDir::Files))
        seen << name + QLatin1Char(' ') + QString::fromUtf8(testenv::readFile(QDir::homePath() + QStringLiteral("/.claude/sessions/") + name));
      ADD_FAILURE() << "agent " << run.pid << " (" << run.arguments.join(' ').toStdString() << ") never waited at its prompt; sessions:\n"
                    << seen.join('\n').toStdString();
    }
    return ready;
  }

  // Types a prompt and Return; Return again while no turn with it reached the stand-in (a Return
  // that came with the text is taken as part of a paste). The turn's request, or empty.
  QString submit(const QString& prompt) {
    const qsizetype before = standIn_->turnRequests().size();
    desktop_.run("xdotool", {"type", "--delay", "40", prompt});
    QString turn;
    testenv::waitUntil(
        [&] {
          desktop_.run("xdotool", {"key", "Return"});
          return testenv::waitUntil(
              [&] {
                const QList<QJsonObject> turns = standIn_->turnRequests();
                for (qsizetype i = before; i < turns.size(); ++i) {
                  const QString text = QString::fromUtf8(QJsonDocument(turns[i]).toJson(QJsonDocument::Compact));
                  if (text.contains(prompt)) turn = text;
                }
                return !turn.isEmpty();
              },
              std::chrono::seconds(10));
        },
        kForkDeadline);
    return turn;
  }

  // The app started over a cockpit file of one card, "repo", resuming `session` in the project,
  // its cockpit window open.
  void startWithTheCardResuming(const QString& session) {
    const QJsonObject slot{{"cwd", project_}, {"name", "repo"}, {"resume", session}};
    ASSERT_TRUE(testenv::writeFile(QDir::homePath() + QStringLiteral("/.ambrel/cockpit.json"),
                                   QJsonDocument(QJsonObject{{"slots", QJsonArray{slot}}}).toJson()));
    ASSERT_TRUE(app_.start(desktop_));
    openCockpit();
  }
  // The card `name` woken from its row: its agent's first start after the first `seen`, once the
  // card is in full view; none when either did not come.
  std::optional<AgentRun> wakeFromRow(const QString& name, qsizetype seen) {
    clickRow(name);
    if (HasFatalFailure()) return std::nullopt;
    const std::optional<AgentRun> run = runOf(name, seen);
    EXPECT_TRUE(run) << debuglog::text().toStdString();
    const bool shown = testenv::waitUntil([&] { return inFullView() == name; }, kForkDeadline);
    EXPECT_TRUE(shown) << debuglog::events(QStringLiteral("cockpit_tela_cheia")).join('\n').toStdString();
    return shown ? run : std::nullopt;
  }
  void openCockpit() {
    const QPoint cockpit = debuglog::point(debuglog::field(openTrayMenu(kForkDeadline), QStringLiteral("cockpitButton")));
    ASSERT_GE(cockpit.x(), 0) << debuglog::text().toStdString();
    desktop_.click(cockpit.x(), cockpit.y());
    cockpitWindow_ = desktop_.findWindow(QStringLiteral("^Cockpit$"));
    ASSERT_FALSE(cockpitWindow_.isEmpty()) << desktop_.describe().toStdString();
    ASSERT_TRUE(desktop_.activate(cockpitWindow_));
  }
  void quitFromTheMenu() {
    const QPoint quit = debuglog::point(debuglog::field(openTrayMenu(kForkDeadline), QStringLiteral("quit")));
    ASSERT_GE(quit.x(), 0) << debuglog::text().toStdString();
    desktop_.click(quit.x(), quit.y());
    ASSERT_TRUE(testenv::waitUntil([&] { return app_->state() == QProcess::NotRunning; }, kForkDeadline));
    EXPECT_EQ(app_->exitCode(), 0);
  }
  // Clicks the navigator's row of the card `name`.
  void clickRow(const QString& name) {
    const QRect row = cardRow(name, kForkDeadline);
    ASSERT_TRUE(row.isValid()) << debuglog::events(QStringLiteral("navigator_rows")).join('\n').toStdString();
    desktop_.click(row.center().x(), row.center().y());
  }
  // "Fork in the same folder" from the fork button of the header of the card `name`, as it shows
  // once the card's session can be forked.
  void forkFromHeader(const QString& name) {
    QPoint button(-1, -1);
    ASSERT_TRUE(testenv::waitUntil(
        [&] {
          const QStringList lines = debuglog::events(QStringLiteral("card_links"));
          for (auto it = lines.crbegin(); it != lines.crend(); ++it)
            if (debuglog::field(*it, QStringLiteral("name")) == name) {
              button = debuglog::point(debuglog::field(*it, QStringLiteral("fork")));
              break;
            }
          return button.x() >= 0;
        },
        kForkDeadline))
        << debuglog::events(QStringLiteral("card_links")).join('\n').toStdString();
    const qsizetype menus = debuglog::events(QStringLiteral("card_fork_menu")).size();
    QString menu;
    ASSERT_TRUE(testenv::waitUntil(
        [&] {
          desktop_.click(button.x(), button.y());
          menu = debuglog::nextEvent(QStringLiteral("card_fork_menu"), menus, [](const QString&) { return true; },
                                     std::chrono::seconds(10));
          return !menu.isEmpty();
        },
        kForkDeadline));
    const QPoint entry = debuglog::point(debuglog::field(menu, QStringLiteral("sameFolder")));
    ASSERT_GE(entry.x(), 0) << menu.toStdString();
    desktop_.click(entry.x(), entry.y());
  }
  // The header's close button of the card `name`, then "Sleep" in the question it asks: clicked
  // again while a busy machine lets a click go by without the question.
  void sleepFromHeader(const QString& name) {
    QString question;
    ASSERT_TRUE(testenv::waitUntil(
        [&] {
          QPoint button(-1, -1);
          const QStringList lines = debuglog::events(QStringLiteral("card_links"));
          for (auto it = lines.crbegin(); it != lines.crend(); ++it)
            if (debuglog::field(*it, QStringLiteral("name")) == name) {
              button = debuglog::point(debuglog::field(*it, QStringLiteral("close")));
              break;
            }
          if (button.x() < 0) return false;
          const qsizetype asked = debuglog::events(QStringLiteral("card_close_question")).size();
          desktop_.click(button.x(), button.y());
          question = debuglog::nextEvent(QStringLiteral("card_close_question"), asked, [](const QString&) { return true; },
                                         std::chrono::seconds(10));
          return !question.isEmpty();
        },
        kForkDeadline))
        << debuglog::events(QStringLiteral("card_links")).join('\n').toStdString();
    const QPoint sleep = debuglog::point(debuglog::field(question, QStringLiteral("sleep")));
    ASSERT_GE(sleep.x(), 0) << question.toStdString();
    desktop_.click(sleep.x(), sleep.y());
  }
  // The navigator's first rows line after its first `seen` that lists the card `name` asleep,
  // waiting for it; false when a line after `seen` leaves the card out, or none lists it asleep.
  static bool listedAsleep(const QString& name, qsizetype seen) {
    bool left = false;
    bool asleep = false;
    testenv::waitUntil(
        [&] {
          const QStringList lines = debuglog::events(QStringLiteral("navigator_rows"));
          for (qsizetype i = seen; i < lines.size() && !left && !asleep; ++i) {
            bool here = false;
            for (int n = 0; !debuglog::field(lines[i], QStringLiteral("card%1-title").arg(n)).isEmpty(); ++n)
              if (debuglog::field(lines[i], QStringLiteral("card%1-title").arg(n)) == name) {
                here = true;
                asleep = debuglog::field(lines[i], QStringLiteral("card%1-asleep").arg(n)) == QStringLiteral("1");
              }
            left = !here;
          }
          return left || asleep;
        },
        kForkDeadline);
    return asleep && !left;
  }
  static bool ended(qint64 pid) { return !QFileInfo::exists(QStringLiteral("/proc/%1").arg(pid)) || isZombie(pid); }
  static bool isZombie(qint64 pid) {
    const QByteArray stat = testenv::readFile(QStringLiteral("/proc/%1/stat").arg(pid));
    return stat.mid(stat.lastIndexOf(')') + 2).startsWith('Z');
  }

  // The newest card to come to the full view.
  static QString inFullView() {
    const QStringList lines = debuglog::events(QStringLiteral("cockpit_tela_cheia"));
    return lines.isEmpty() ? QString() : debuglog::field(lines.last(), QStringLiteral("session"));
  }
  static QJsonObject storedSlot(const QString& name) {
    const QJsonDocument file =
        QJsonDocument::fromJson(testenv::readFile(QDir::homePath() + QStringLiteral("/.ambrel/cockpit.json")));
    for (const QJsonValue& slot : file.object().value(QStringLiteral("slots")).toArray())
      if (slot.toObject().value(QStringLiteral("name")).toString() == name) return slot.toObject();
    return {};
  }

  QString cli_;
  QString project_;
  QString cockpitWindow_;
  std::unique_ptr<MessagesStandIn> standIn_;
};

// The user resumes an earlier conversation in a card, brings it to the full view and forks it from
// its header: the fork takes the full view and what is typed next is its first turn, with the
// earlier conversation before it, while the parent's transcript stays as it was. A fork of that
// fork, with nothing typed, is quit with the app; after the relaunch a click on its row resumes the
// session of its own it was given, and its first turn carries the whole conversation it showed.
TEST_F(ForkDesktop, AForkIsShownWithTheKeyboardAndComesBackWithItsConversationBeforeItsFirstTurn) {
  const QString parent = earlierConversation(QStringLiteral("remember the word pelican"));
  ASSERT_FALSE(parent.isEmpty());
  const QString parentTranscript = CCTranscript::resolvePath(std::nullopt, parent).value_or(QString());
  ASSERT_FALSE(parentTranscript.isEmpty());
  const qsizetype earlier = agentRuns().size();  // the runs of a test before in this HOME
  startWithTheCardResuming(parent);
  ASSERT_FALSE(HasFatalFailure());

  // 1. The parent woken from its row, in full view, resumes the earlier conversation.
  const std::optional<AgentRun> parentRun = wakeFromRow(QStringLiteral("repo"), earlier);
  ASSERT_TRUE(parentRun);
  EXPECT_EQ(parentRun->resumed(), parent.toStdString());

  // 2. Forked from its header: the fork is shown, and the words typed next are its first turn.
  qsizetype runs = agentRuns().size();
  forkFromHeader(QStringLiteral("repo"));
  ASSERT_FALSE(HasFatalFailure());
  const std::optional<AgentRun> firstFork = runOf(QStringLiteral("repo-fork"), runs);
  ASSERT_TRUE(firstFork) << debuglog::text().toStdString();
  const std::optional<AgentRun> firstMaking = runMaking(firstFork->value(QStringLiteral("--resume")).value_or(QString()));
  ASSERT_TRUE(firstMaking) << firstFork->arguments.join(' ').toStdString();
  EXPECT_EQ(firstMaking->resumed(), parent.toStdString());
  EXPECT_FALSE(firstFork->arguments.contains(QStringLiteral("--fork-session")));
  EXPECT_TRUE(testenv::waitUntil([] { return inFullView() == QStringLiteral("repo-fork"); }, kForkDeadline))
      << debuglog::events(QStringLiteral("cockpit_tela_cheia")).join('\n').toStdString();
  const std::optional<LiveSession> firstForkLive = readyAgent(*firstFork);
  ASSERT_TRUE(firstForkLive);
  const QByteArray parentBefore = testenv::readFile(parentTranscript);
  const QString firstTurn = submit(QStringLiteral("now add apple"));
  ASSERT_FALSE(firstTurn.isEmpty()) << "the keys reached no agent";
  EXPECT_TRUE(firstTurn.contains(QStringLiteral("pelican")));
  ASSERT_TRUE(testenv::waitUntil(
      [&] {
        const auto own = CCTranscript::resolvePath(std::nullopt, firstForkLive->sessionId);
        return own && testenv::readFile(*own).contains("now add apple");
      },
      kForkDeadline))
      << "the fork has no transcript with its turn";
  EXPECT_EQ(testenv::readFile(parentTranscript), parentBefore) << "the keys went to the parent";

  // 3. A fork of the fork, shown in its turn, gets nothing typed; it pairs with the session of its
  // own made from the first fork, and the app quits.
  runs = agentRuns().size();
  forkFromHeader(QStringLiteral("repo-fork"));
  ASSERT_FALSE(HasFatalFailure());
  const std::optional<AgentRun> secondFork = runOf(QStringLiteral("repo-fork2"), runs);
  ASSERT_TRUE(secondFork) << debuglog::text().toStdString();
  const std::optional<AgentRun> secondMaking = runMaking(secondFork->value(QStringLiteral("--resume")).value_or(QString()));
  ASSERT_TRUE(secondMaking) << secondFork->arguments.join(' ').toStdString();
  EXPECT_EQ(secondMaking->resumed(), firstForkLive->sessionId.toStdString());
  EXPECT_TRUE(testenv::waitUntil([] { return inFullView() == QStringLiteral("repo-fork2"); }, kForkDeadline));
  const std::optional<LiveSession> secondForkLive = readyAgent(*secondFork);
  ASSERT_TRUE(secondForkLive);
  ASSERT_TRUE(testenv::waitUntil(
      [&] { return storedSlot(QStringLiteral("repo-fork2")).value("resume").toString() == secondForkLive->sessionId; },
      kForkDeadline))
      << testenv::readFile(QDir::homePath() + QStringLiteral("/.ambrel/cockpit.json")).toStdString();
  quitFromTheMenu();
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_TRUE(CCTranscript::resolvePath(std::nullopt, secondForkLive->sessionId).has_value())
      << "the fork's own session has no transcript before its first turn";

  // 4. Relaunched, the fork's row: the agent resumes the fork's own session, and the conversation
  // it showed (the earlier one and the first fork's turn) comes before what is typed now.
  runs = agentRuns().size();
  ASSERT_TRUE(app_.start(desktop_));
  openCockpit();
  ASSERT_FALSE(HasFatalFailure());
  const std::optional<AgentRun> woken = wakeFromRow(QStringLiteral("repo-fork2"), runs);
  ASSERT_TRUE(woken);
  EXPECT_EQ(woken->resumed(), secondForkLive->sessionId.toStdString()) << woken->arguments.join(' ').toStdString();
  EXPECT_FALSE(woken->arguments.contains(QStringLiteral("--fork-session"))) << woken->arguments.join(' ').toStdString();
  ASSERT_TRUE(readyAgent(*woken));
  const QString thirdTurn = submit(QStringLiteral("then banana"));
  ASSERT_FALSE(thirdTurn.isEmpty()) << "the keys reached no agent";
  EXPECT_TRUE(thirdTurn.contains(QStringLiteral("pelican")) && thirdTurn.contains(QStringLiteral("now add apple")))
      << thirdTurn.toStdString();
}

// The user forks a resumed conversation from its header and goes on in the origin: the fork runs on
// a session of its own, made from the origin as it stood. Put to sleep from its header's close
// question, the fork keeps its navigator row; woken from it, and again after a relaunch, what is
// typed in it carries the conversation it showed and none of the origin's later turn.
TEST_F(ForkDesktop, AForkKeepsWhatItShowedAndItsRowAsleepWhileItsOriginGoesOn) {
  const QString parent = earlierConversation(QStringLiteral("remember the word apple"));
  ASSERT_FALSE(parent.isEmpty());
  const QString parentTranscript = CCTranscript::resolvePath(std::nullopt, parent).value_or(QString());
  const qsizetype earlier = agentRuns().size();  // the runs of a test before in this HOME
  startWithTheCardResuming(parent);
  ASSERT_FALSE(HasFatalFailure());

  // 1. The origin woken and forked from its header: the fork's agent resumes a session made from
  // the origin, not the origin itself.
  const std::optional<AgentRun> parentRun = wakeFromRow(QStringLiteral("repo"), earlier);
  ASSERT_TRUE(parentRun);
  ASSERT_TRUE(readyAgent(*parentRun));
  qsizetype runs = agentRuns().size();
  forkFromHeader(QStringLiteral("repo"));
  ASSERT_FALSE(HasFatalFailure());
  const std::optional<AgentRun> forkRun = runOf(QStringLiteral("repo-fork"), runs);
  ASSERT_TRUE(forkRun) << debuglog::text().toStdString();
  const QString own = forkRun->value(QStringLiteral("--resume")).value_or(QString());
  EXPECT_NE(own, parent) << forkRun->arguments.join(' ').toStdString();
  EXPECT_FALSE(forkRun->arguments.contains(QStringLiteral("--fork-session"))) << forkRun->arguments.join(' ').toStdString();
  const std::optional<AgentRun> making = runMaking(own);
  ASSERT_TRUE(making) << "no run made the fork's session " << own.toStdString();
  EXPECT_EQ(making->value(QStringLiteral("--resume")), parent);
  ASSERT_TRUE(readyAgent(*forkRun));

  // 2. The origin goes on.
  clickRow(QStringLiteral("repo"));
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_TRUE(testenv::waitUntil([] { return inFullView() == QStringLiteral("repo"); }, kForkDeadline));
  const QString originTurn = submit(QStringLiteral("I will remember the word PELICAN"));
  ASSERT_FALSE(originTurn.isEmpty()) << "the keys reached no agent";
  EXPECT_TRUE(originTurn.contains(QStringLiteral("apple")));
  ASSERT_TRUE(testenv::waitUntil([&] { return testenv::readFile(parentTranscript).contains("PELICAN"); }, kForkDeadline))
      << "the origin's turn went elsewhere";

  // 3. The fork, shown, is put to sleep from its header's close question: its agent ends and its
  // row stays in the navigator, asleep, whatever the rows are laid out for meanwhile.
  clickRow(QStringLiteral("repo-fork"));
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_TRUE(testenv::waitUntil([] { return inFullView() == QStringLiteral("repo-fork"); }, kForkDeadline));
  const qsizetype rowsAwake = debuglog::events(QStringLiteral("navigator_rows")).size();
  sleepFromHeader(QStringLiteral("repo-fork"));
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_TRUE(testenv::waitUntil([&] { return ended(forkRun->pid); }, kForkDeadline)) << "the fork's agent runs on";
  EXPECT_TRUE(listedAsleep(QStringLiteral("repo-fork"), rowsAwake))
      << debuglog::events(QStringLiteral("navigator_rows")).mid(rowsAwake).join('\n').toStdString();

  // 4. Woken from its row, it resumes its own session, and its first turn carries the conversation
  // it showed without the origin's later turn.
  const std::optional<AgentRun> woken = wakeFromRow(QStringLiteral("repo-fork"), agentRuns().size());
  ASSERT_TRUE(woken);
  EXPECT_EQ(woken->value(QStringLiteral("--resume")), own) << woken->arguments.join(' ').toStdString();
  EXPECT_FALSE(woken->arguments.contains(QStringLiteral("--fork-session")));
  ASSERT_TRUE(readyAgent(*woken));
  const QString firstTurn = submit(QStringLiteral("what do you recall"));
  ASSERT_FALSE(firstTurn.isEmpty()) << "the keys reached no agent";
  EXPECT_TRUE(firstTurn.contains(QStringLiteral("apple")));
  EXPECT_FALSE(firstTurn.contains(QStringLiteral("PELICAN"))) << "the origin's later turn reached the fork";

  // 5. After a relaunch the same.
  quitFromTheMenu();
  ASSERT_FALSE(HasFatalFailure());
  runs = agentRuns().size();
  ASSERT_TRUE(app_.start(desktop_));
  openCockpit();
  ASSERT_FALSE(HasFatalFailure());
  const std::optional<AgentRun> relaunched = wakeFromRow(QStringLiteral("repo-fork"), runs);
  ASSERT_TRUE(relaunched);
  EXPECT_EQ(relaunched->value(QStringLiteral("--resume")), own) << relaunched->arguments.join(' ').toStdString();
  ASSERT_TRUE(readyAgent(*relaunched));
  const QString laterTurn = submit(QStringLiteral("and now"));
  ASSERT_FALSE(laterTurn.isEmpty()) << "the keys reached no agent";
  EXPECT_TRUE(laterTurn.contains(QStringLiteral("what do you recall")) && laterTurn.contains(QStringLiteral("apple")));
  EXPECT_FALSE(laterTurn.contains(QStringLiteral("PELICAN")));
}

}  // namespace
