// Cards in real pseudo-terminals with the fake agent: arguments, environment, the ledger, exit
// states, sleep and wake, the slash-command guard and keep-warm pings.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QScopeGuard>
#include <csignal>
#include <QApplication>
#include <QTest>
#include <QTimer>
#include <sys/stat.h>

#include "card/view/focus_aware_terminal_view.h"
#include "support/card_fixture.h"
#include "vault/env_vault_store.h"
#include "tendrel/tendrel_mcp_environment.h"
#include "kit/desktop/folder_access.h"
#include "kit/widgets/confirmation_sheet.h"
#include "kit/widgets/folder_access_dialogs.h"
#include "card/locale_env.h"
#include "support/test_env.h"
#include "transcripts/usage_pricing.h"

namespace {

using Kind = CockpitSession::State::Kind;

class CockpitSessionTest : public CardFixture {};

AmbrelConfig supervisedConfig() {
  AmbrelConfig config;
  config.model = QStringLiteral("claude-opus-4-5");
  config.effort = QStringLiteral("high");
  config.forceFiveMinute = true;
  return config;
}

TEST_F(CockpitSessionTest, AgentCardArgumentsEnvironmentAndLedger) {
  // The app itself may run inside an agent session: its identity must not reach the card.
  const char* identity[] = {"CLAUDE_CODE_SESSION_ID", "CLAUDE_CODE_CHILD_SESSION", "CLAUDE_CODE_ENTRYPOINT",
                            "CLAUDE_CODE_MESSAGING_SOCKET", "CLAUDE_PID"};
  for (const char* name : identity) setEnv(name, QByteArray("inherited"));
  setEnv("CLAUDE_CODE_DISABLE_AUTO_MEMORY", QByteArray("1"));  // not asked for by this card
  setEnv("TERM", QByteArray("dumb"));
  setEnv("LANG", QByteArray("en_US.ISO-8859-1"));
  setEnv("LC_ALL", std::nullopt);
  setEnv("LC_CTYPE", std::nullopt);
  EnvVault team;
  team.id = QStringLiteral("v1");
  team.name = QStringLiteral("team");
  team.vars = {EnvVar{QUuid::createUuid(), "TERM", "vt52", true}, EnvVar{QUuid::createUuid(), "API_URL", "https://x/?a=b", true}};
  stores().vaults.setVaults({team});

  CockpitSession::Creation creation;
  creation.name = QStringLiteral("api");
  creation.resumeSessionId = QStringLiteral("sess-1");
  creation.fork = true;
  creation.vaultIds = {"v1"};
  creation.ambrel = supervisedConfig();
  auto card = makeCard(creation);
  ASSERT_TRUE(startAndWaitForAgent(*card));
  stores().vaults.setVaults({});
  const pid_t pid = card->terminal()->processId();
  const QJsonObject seen = record(pid);

  const QString mcpPath = card->mcpConfigPath();
  ASSERT_FALSE(mcpPath.isEmpty());
  QStringList argv;
  for (const QJsonValue& v : seen.value("argv").toArray()) argv.append(v.toString());
  EXPECT_EQ(argv, (QStringList{fakePath(), "--name", "api", "--model=claude-opus-4-5", "--effort", "high",
                               "--resume", "sess-1", "--fork-session", "--permission-mode", "default",
                               "--mcp-config", mcpPath}));
  EXPECT_TRUE(mcpPath.startsWith(testenv::home() + "/.ambrel/"));
  struct stat info {};
  ASSERT_EQ(::stat(QFile::encodeName(mcpPath).constData(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  const QJsonObject mcp = QJsonDocument::fromJson(seen.value("mcpConfig").toString().toUtf8()).object();
  const QJsonObject helper = mcp.value("mcpServers").toObject().value("ambrel").toObject();
  EXPECT_EQ(helper.value("command").toString(), testenv::binary("ferrule"));
  EXPECT_EQ(helper.value("env").toObject(), (QJsonObject{{"ZB_TOOLS_ONLY", "1"}, {"ZB_TENDREL_TOOLS", "1"}}));

  bool present = true;
  for (const char* name : identity) {
    environmentValue(seen, QString::fromLatin1(name), &present);
    EXPECT_FALSE(present) << name << " is inherited agent identity";
  }
  EXPECT_EQ(environmentValue(seen, "TERM"), "xterm-256color") << "neither the app's nor a vault's TERM wins";
  EXPECT_EQ(environmentValue(seen, "COLORTERM"), "truecolor");
  EXPECT_EQ(environmentValue(seen, "API_URL"), "https://x/?a=b");
  EXPECT_EQ(environmentValue(seen, "CLAUDE_CODE_HARBOR_KITE"), "1");
  EXPECT_EQ(environmentValue(seen, "FORCE_PROMPT_CACHING_5M"), "1");
  environmentValue(seen, "CLAUDE_CODE_DISABLE_AUTO_MEMORY", &present);
  EXPECT_FALSE(present) << "an inherited supervisor flag the card does not ask for is removed";
  EXPECT_TRUE(LocaleEnv::isUTF8(environmentValue(seen, "LANG"))) << environmentValue(seen, "LANG").toStdString();
  environmentValue(seen, "LC_ALL", &present);
  EXPECT_FALSE(present);
  environmentValue(seen, "LC_CTYPE", &present);
  EXPECT_FALSE(present);
  EXPECT_EQ(seen.value("cwd").toString(), folder_);
  EXPECT_TRUE(card->appliedFingerprint());

  // The ledger names the process for as long as it runs, until stop().
  EXPECT_TRUE(ledgerPids().contains(QString::number(pid)));
  waitFor([] { return false; }, std::chrono::milliseconds(200));
  EXPECT_TRUE(ledgerPids().contains(QString::number(pid)));
  card->stop();
  EXPECT_FALSE(ledgerPids().contains(QString::number(pid)));
  EXPECT_FALSE(QFileInfo::exists(mcpPath)) << "the MCP configuration goes with the process";
  EXPECT_TRUE(eventually([&] { return reaped(pid); }));
  EXPECT_EQ(card->state().kind, Kind::running) << "stop() leaves the state to its caller";
}

TEST_F(CockpitSessionTest, DestroyingARunningCardEndsAndReapsItsProcess) {
  auto card = makeCard({});
  ASSERT_TRUE(startAndWaitForAgent(*card));
  const pid_t pid = card->terminal()->processId();
  const QString mcpPath = card->mcpConfigPath();
  ASSERT_TRUE(QFileInfo::exists(mcpPath));
  card.reset();  // nobody watches the child any more
  EXPECT_FALSE(ledgerPids().contains(QString::number(pid)));
  EXPECT_FALSE(QFileInfo::exists(mcpPath));
  EXPECT_TRUE(eventually([&] { return reaped(pid); })) << "no zombie left behind";
}

TEST_F(CockpitSessionTest, PlainAgentCardHasNoForkWithoutResume) {
  CockpitSession::Creation creation;
  creation.name = QStringLiteral("plain");
  creation.fork = true;
  auto card = makeCard(creation);
  ASSERT_TRUE(startAndWaitForAgent(*card));
  const QJsonObject seen = record(card->terminal()->processId());
  QStringList argv;
  for (const QJsonValue& v : seen.value("argv").toArray()) argv.append(v.toString());
  EXPECT_EQ(argv, (QStringList{fakePath(), "--name", "plain", "--permission-mode", "default", "--mcp-config",
                               card->mcpConfigPath()}));
  bool present = true;
  environmentValue(seen, "FORCE_PROMPT_CACHING_5M", &present);
  EXPECT_FALSE(present);
  EXPECT_EQ(environmentValue(seen, "CLAUDE_CODE_HARBOR_KITE"), "1");
  card->start();  // a second start on a running card starts nothing
  EXPECT_EQ(ledgerPids().size(), 1);
  card->stop();
}

TEST_F(CockpitSessionTest, SupervisedCardWithSwitchedOffServersWaitsForTheFolderSnapshot) {
  QFile declared(testenv::home() + QStringLiteral("/.claude.json"));
  ASSERT_TRUE(declared.open(QIODevice::WriteOnly));
  declared.write(R"({"mcpServers":{"db":{"command":"db-mcp"},"web":{"command":"web-mcp"}}})");
  declared.close();
  TendrelMcpEnvironment::shared().clear();
  CockpitSession::Creation creation;
  creation.ambrel.disabledMcpServers = {QStringLiteral("web")};

  auto waiting = makeCard(creation);
  waiting->start();
  EXPECT_EQ(waiting->state(), CockpitSession::State::starting()) << "no snapshot of the folder yet";
  EXPECT_FALSE(waiting->terminal()->isProcessRunning());
  waiting->start();  // still waiting: no second start, no second snapshot
  ASSERT_TRUE(eventually([&] { return waiting->state().kind == Kind::running; }));
  EXPECT_TRUE(TendrelMcpEnvironment::shared().cached(folder_));
  ASSERT_TRUE(eventually([&] { return !record(waiting->terminal()->processId()).isEmpty(); }));
  const QJsonObject seen = record(waiting->terminal()->processId());
  QStringList argv;
  for (const QJsonValue& v : seen.value("argv").toArray()) argv.append(v.toString());
  EXPECT_EQ(argv.mid(1), (QStringList{"--name", "", "--permission-mode", "default", "--strict-mcp-config", "--mcp-config",
                                      waiting->mcpConfigPath()}));
  const QJsonObject servers =
      QJsonDocument::fromJson(seen.value("mcpConfig").toString().toUtf8()).object().value("mcpServers").toObject();
  EXPECT_EQ(servers.keys(), (QStringList{"ambrel", "db"})) << "the switched-off server is left out";
  EXPECT_EQ(ledgerPids().size(), 1);
  waiting->stop();

  // A snapshot is used while younger than 600 s, aged on the cache's clock held at one instant.
  const QDateTime now = QDateTime::currentDateTimeUtc();
  TendrelMcpEnvironment::shared().setClock([now] { return now; });
  const auto realClock = qScopeGuard([] { TendrelMcpEnvironment::shared().setClock([] { return QDateTime::currentDateTimeUtc(); }); });
  for (const auto& [age, usable] : {std::pair{599, true}, std::pair{600, false}}) {
    creation.cwd = folder_ + QStringLiteral("/aged-%1").arg(age);
    QDir().mkpath(creation.cwd);
    TendrelMcpEnvironment::Snapshot old;
    old.loadedAt = now.addSecs(-age);
    TendrelMcpEnvironment::shared().store(creation.cwd, old);
    auto card = makeCard(creation);
    card->start();
    EXPECT_EQ(card->state().kind == Kind::running, usable) << age << " s old";
    EXPECT_TRUE(eventually([&] { return card->state().kind == Kind::running; }));
    card->stop();
  }

  // A card put to sleep while it waits does not start when the snapshot arrives.
  creation.cwd = folder_ + QStringLiteral("/sleeper");
  QDir().mkpath(creation.cwd);
  auto sleeper = makeCard(creation);
  sleeper->start();
  sleeper->deferToSleep();
  ASSERT_TRUE(eventually([&] { return TendrelMcpEnvironment::shared().cached(creation.cwd).has_value(); }));
  waitFor([] { return false; }, std::chrono::milliseconds(100));
  EXPECT_EQ(sleeper->state(), CockpitSession::State::starting());
  EXPECT_FALSE(sleeper->terminal()->isProcessRunning());
}

TEST_F(CockpitSessionTest, ShellCardRunsALoginShellWithoutSupervisorFlags) {
  setEnv("FORCE_PROMPT_CACHING_5M", QByteArray("1"));
  setEnv("CLAUDE_CODE_DISABLE_AUTO_MEMORY", QByteArray("1"));
  CockpitSession::Creation creation;
  creation.program = CockpitSession::Program::shell();
  creation.ambrel = supervisedConfig();
  creation.ambrel.disableAutoMemory = true;
  auto card = makeCard(creation);
  card->start();
  ASSERT_EQ(card->state().kind, Kind::running);
  const pid_t pid = card->terminal()->processId();
  // Until the child has called exec, /proc shows the app's own command line and environment.
  auto procFile = [pid](const char* name) {
    QFile file(QStringLiteral("/proc/%1/%2").arg(pid).arg(QLatin1String(name)));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  };
  ASSERT_TRUE(eventually([&] { return procFile("cmdline").endsWith(QByteArray("-l") + '\0'); }));
  const QList<QByteArray> variables = procFile("environ").split('\0');
  EXPECT_TRUE(variables.contains("TERM=xterm-256color"));
  EXPECT_TRUE(variables.contains("COLORTERM=truecolor"));
  for (const QByteArray& variable : variables) {
    EXPECT_FALSE(variable.startsWith("FORCE_PROMPT_CACHING_5M=")) << variable.constData();
    EXPECT_FALSE(variable.startsWith("CLAUDE_CODE_DISABLE_AUTO_MEMORY=")) << variable.constData();
    EXPECT_FALSE(variable.startsWith("CLAUDE_CODE_HARBOR_KITE=")) << variable.constData();
  }
  EXPECT_TRUE(card->mcpConfigPath().isEmpty()) << "a shell gets no MCP configuration";
  EXPECT_TRUE(ledgerPids().contains(QString::number(pid)));
  card->terminal()->sendText(QStringLiteral("exit 4\r"));
  EXPECT_TRUE(eventually([&] { return card->state() == CockpitSession::State::exited(4); }));
  EXPECT_FALSE(ledgerPids().contains(QString::number(pid))) << "an ended process leaves the ledger";
  EXPECT_TRUE(eventually([&] { return reaped(pid); }));
}

TEST_F(CockpitSessionTest, ExitStatusAndSignal) {
  auto normal = makeCard({});
  ASSERT_TRUE(startAndWaitForAgent(*normal));
  const pid_t first = normal->terminal()->processId();
  normal->terminal()->sendText(QStringLiteral("/exit 3\r"));
  ASSERT_TRUE(eventually([&] { return normal->state().kind == Kind::exited; }));
  EXPECT_EQ(normal->state(), CockpitSession::State::exited(3));
  EXPECT_FALSE(ledgerPids().contains(QString::number(first)));
  EXPECT_TRUE(eventually([&] { return reaped(first); }));

  auto killed = makeCard({});
  ASSERT_TRUE(startAndWaitForAgent(*killed));
  const pid_t second = killed->terminal()->processId();
  ::kill(second, SIGKILL);
  ASSERT_TRUE(eventually([&] { return killed->state().kind == Kind::exited; }));
  EXPECT_EQ(killed->state(), CockpitSession::State::exited(std::nullopt)) << "a signal gives no status";
  EXPECT_FALSE(ledgerPids().contains(QString::number(second)));
  EXPECT_TRUE(eventually([&] { return reaped(second); }));
  killed->start();
  EXPECT_EQ(killed->state().kind, Kind::exited) << "exited is final";
}

TEST_F(CockpitSessionTest, UnreadableFolderOrMissingProgramEndsWithoutStatus) {
  FolderAccessDialogs::install();  // the alert, as the shell installs it
  CockpitSession::Creation creation;
  creation.cwd = testenv::home() + QStringLiteral("/missing");
  auto blocked = makeCard(creation);
  auto alsoBlocked = makeCard(creation);
  blocked->start();
  alsoBlocked->start();
  for (auto* card : {blocked.get(), alsoBlocked.get()}) {
    EXPECT_EQ(card->state(), CockpitSession::State::exited());
    ASSERT_TRUE(card->blockedReason());
    EXPECT_FALSE(card->blockedReason()->isEmpty());
  }
  EXPECT_TRUE(FolderAccess::alertando());
  // One alert for both: close every one that shows up and count them.
  int alerts = 0;  // counted as they show: two alerts in turn may share one address
  QTimer closer;
  QObject::connect(&closer, &QTimer::timeout, [&] {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      auto* box = qobject_cast<ConfirmationSheet*>(widget);
      if (!box || box->objectName() != QLatin1String("folderDeniedAlert") || !box->isVisible()) continue;
      ++alerts;
      box->reject();
    }
  });
  closer.start(20);
  ASSERT_TRUE(eventually([&] { return !FolderAccess::alertando(); }));
  waitFor([] { return false; }, std::chrono::milliseconds(300));
  EXPECT_EQ(alerts, 1);

  QFile::remove(fakePath());
  setEnv("PATH", QByteArray("/nonexistent"));
  setEnv("NPM_CONFIG_PREFIX", std::nullopt);
  auto noAgent = makeCard({});
  noAgent->start();
  if (!CockpitSession::claudePath()) {
    EXPECT_EQ(noAgent->state(), CockpitSession::State::exited());
    EXPECT_FALSE(noAgent->blockedReason());
  }
  noAgent->stop();  // nothing to stop
  EXPECT_TRUE(ledgerPids().isEmpty());
}

TEST_F(CockpitSessionTest, SleepAndWakeGiveAFreshEmulatorAndProcess) {
  auto card = makeCard({});
  ASSERT_TRUE(startAndWaitForAgent(*card));
  const pid_t first = card->terminal()->processId();
  card->terminal()->sendText(QStringLiteral("remember-me"));
  ASSERT_TRUE(eventually([&] { return screenText(*card).contains("remember-me"); }));
  card->deferToSleep();
  EXPECT_TRUE(card->isDeferred());
  EXPECT_EQ(card->state(), CockpitSession::State::starting());
  EXPECT_FALSE(screenText(*card).contains("remember-me"));
  EXPECT_FALSE(ledgerPids().contains(QString::number(first)));
  EXPECT_TRUE(eventually([&] { return reaped(first); }));
  EXPECT_EQ(card->state(), CockpitSession::State::starting()) << "sleeping never reads as exited";

  card->wake();
  ASSERT_EQ(card->state().kind, Kind::running);
  const pid_t second = card->terminal()->processId();
  EXPECT_NE(second, first);
  ASSERT_TRUE(eventually([&] { return screenText(*card).contains("fake-claude ready"); }));
  EXPECT_FALSE(screenText(*card).contains("remember-me"));
  EXPECT_EQ(record(second).value("cwd").toString(), folder_);
  card->stop();
}

// The stand-in draws the screen kept for its session's name in place of its ready line, and draws
// it again at a resize, as a full-screen agent does; a name without a screen keeps the ready line.
TEST_F(CockpitSessionTest, AStandInDrawsTheScreenKeptForItsNameAgainAtEachResize) {
  const QString screens = testenv::home() + QStringLiteral("/screens");
  ASSERT_TRUE(QDir().mkpath(screens));
  QFile screen(screens + QStringLiteral("/api.txt"));
  ASSERT_TRUE(screen.open(QIODevice::WriteOnly));
  screen.write("> Add retries to the client\n\nDone: the tests pass\n");
  screen.close();
  setEnv("FAKE_CLAUDE_SCREENS", screens.toUtf8());
  struct Case {
    const char* name;
    bool drawn;
  };
  for (const Case& c : {Case{"api", true}, Case{"docs", false}}) {
    SCOPED_TRACE(c.name);
    CockpitSession::Creation creation;
    creation.name = QString::fromLatin1(c.name);
    auto card = makeCard(creation);
    card->start();
    ASSERT_EQ(card->state().kind, Kind::running);
    const QString first = c.drawn ? QStringLiteral("Done: the tests pass") : QStringLiteral("fake-claude ready");
    ASSERT_TRUE(eventually([&] { return screenText(*card).contains(first); })) << screenText(*card).toStdString();
    // The resize is handled before the marker typed after it is echoed.
    card->terminal()->resize(20, 70);
    card->terminal()->sendText(QStringLiteral("zq"));
    ASSERT_TRUE(eventually([&] { return screenText(*card).contains(QStringLiteral("zq")); }));
    const QString text = screenText(*card);
    EXPECT_EQ(text.contains(QStringLiteral("winsize 20x70")), !c.drawn) << text.toStdString();
    EXPECT_EQ(text.contains(QStringLiteral("> Add retries to the client")), c.drawn) << text.toStdString();
    EXPECT_EQ(text.contains(QStringLiteral("fake-claude ready")), !c.drawn) << text.toStdString();
    card->stop();
  }
}

TEST_F(CockpitSessionTest, GuardHoldsModelUntilConfirmed) {
  CockpitSession::Creation creation;
  creation.ambrel = supervisedConfig();
  auto card = makeCard(creation);
  ASSERT_TRUE(startAndWaitForAgent(*card));
  FocusAwareTerminalView view(*card->terminal());  // typed into as the user types
  const pid_t pid = card->terminal()->processId();
  int submits = 0;
  QObject::connect(card.get(), &CockpitSession::changed, [&](const QString& property) {
    if (property == QLatin1String("cacheBar")) ++submits;
  });
  CacheBar bar;
  bar.ttlKnown = true;  // so that a submit that passes re-arms the bar
  card->setCacheBar(bar);
  submits = 0;

  // Typed as the user types: key events through the view's key encoder.
  QTest::keyClicks(&view, QStringLiteral("/model"));
  QTest::keyClick(&view, Qt::Key_Return);
  ASSERT_TRUE(card->pendingGuard());
  EXPECT_EQ(card->pendingGuard()->command, TendrelCommand::model);
  EXPECT_EQ(submits, 0) << "a held Return is no submit";
  EXPECT_EQ(inputBeforeMarker(*card), QByteArray("/model")) << "the held Return never reached the terminal";
  EXPECT_FALSE(screenText(*card).contains("<0d>"));

  card->confirmGuardedCommand();
  EXPECT_FALSE(card->pendingGuard());
  EXPECT_EQ(submits, 1);
  EXPECT_EQ(inputBeforeMarker(*card), QByteArray("/model\x01\r")) << "exactly one carriage return";
  EXPECT_TRUE(eventually([&] { return screenText(*card).contains("/model<01><0d>"); }));

  // The next Return is asked about again.
  card->terminal()->send(QByteArrayView("\x15"));
  card->terminal()->sendText(QStringLiteral("/clear"));
  QTest::keyClick(&view, Qt::Key_Return);
  ASSERT_TRUE(card->pendingGuard());
  EXPECT_EQ(card->pendingGuard()->command, TendrelCommand::clear);
  card->cancelGuard();
  EXPECT_FALSE(card->pendingGuard());
  card->terminal()->send(QByteArrayView("\x15"));
  card->terminal()->sendText(QStringLiteral("hello"));
  QTest::keyClick(&view, Qt::Key_Return);
  EXPECT_FALSE(card->pendingGuard()) << "a plain line on a warm cache passes";
  EXPECT_TRUE(eventually([&] { return input(pid).endsWith("hello\r"); }));
  EXPECT_EQ(input(pid).count('\r'), 2) << "the /clear Return was held too";
  card->stop();
}

TEST_F(CockpitSessionTest, UnsupervisedCardPassesEverything) {
  auto card = makeCard({});
  ASSERT_TRUE(startAndWaitForAgent(*card));
  FocusAwareTerminalView view(*card->terminal());  // typed into as the user types
  const pid_t pid = card->terminal()->processId();
  int submits = 0;
  card->terminal()->onUserSubmit = [&] { ++submits; };
  QTest::keyClicks(&view, QStringLiteral("/model"));
  QTest::keyClick(&view, Qt::Key_Return);
  card->terminal()->sendText(QStringLiteral("line one\nline two\r"));
  EXPECT_TRUE(eventually([&] { return input(pid) == "/model\rline one\nline two\r"; })) << input(pid).toStdString();
  EXPECT_FALSE(card->pendingGuard());
  EXPECT_EQ(submits, 1) << "only short writes with a carriage return are submits";
  card->stop();
}

TEST_F(CockpitSessionTest, KeepWarmPingWaitsForAnEmptyLine) {
  auto idle = makeCard({});
  EXPECT_FALSE(idle->feedBottle()) << "not running";
  EXPECT_EQ(idle->bottlesUsed(), 0);
  EXPECT_FALSE(idle->bottleInFlightSince());

  CockpitSession::Creation creation;
  creation.ambrel = supervisedConfig();
  auto card = makeCard(creation);
  ASSERT_TRUE(startAndWaitForAgent(*card));
  FocusAwareTerminalView view(*card->terminal());  // typed into as the user types
  const pid_t pid = card->terminal()->processId();
  QTest::keyClicks(&view, QStringLiteral("draft"));
  EXPECT_FALSE(card->feedBottle()) << "an unsent draft would be submitted with the ping";
  EXPECT_EQ(card->bottlesUsed(), 0);
  card->terminal()->send(QByteArrayView("\x15"));
  ASSERT_TRUE(card->feedBottle());
  EXPECT_EQ(card->bottlesUsed(), 1);
  EXPECT_TRUE(card->bottleInFlightSince());
  ASSERT_TRUE(eventually([&] { return input(pid).endsWith("Responda apenas: pong\r"); }));
  EXPECT_EQ(card->bottlesUsed(), 1) << "the ping's own carriage return keeps the count";
  EXPECT_FALSE(card->pendingGuard()) << "the guard never holds a ping";
  ASSERT_TRUE(card->feedBottle());
  ASSERT_TRUE(eventually([&] { return input(pid).count("pong\r") == 2; }));
  EXPECT_EQ(card->bottlesUsed(), 2);

  CacheBar bar;
  bar.ttlKnown = true;
  card->setCacheBar(bar);
  const QDateTime before = QDateTime::currentDateTime();
  QTest::keyClicks(&view, QStringLiteral("hi"));
  QTest::keyClick(&view, Qt::Key_Return);
  EXPECT_EQ(card->bottlesUsed(), 0) << "the user is back";
  ASSERT_TRUE(card->cacheBar().armedAt);
  EXPECT_GE(*card->cacheBar().armedAt, before);
  card->stop();
}

TEST_F(CockpitSessionTest, CacheBarAdvanceAndDerivedValues) {
  auto card = makeCard({});
  card->advanceCacheBar(QDateTime::currentDateTime());
  EXPECT_FALSE(card->cacheBar().armedAt) << "TTL not known yet";
  CacheBar bar;
  bar.ttlKnown = true;
  bar.armedAt = QDateTime::fromSecsSinceEpoch(2'000'000'000);
  bar.prefixTokens = 0;
  bar.model = QStringLiteral("claude-opus-4-5-20251101");
  card->setCacheBar(bar);
  card->advanceCacheBar(bar.armedAt->addSecs(-5));
  EXPECT_EQ(card->cacheBar().armedAt, bar.armedAt);
  card->advanceCacheBar(bar.armedAt->addSecs(5));
  EXPECT_EQ(card->cacheBar().armedAt, bar.armedAt->addSecs(5));
  EXPECT_FALSE(card->contextUsage());
  EXPECT_FALSE(card->resumeCost());
  EXPECT_FALSE(card->contextModelLabel().isEmpty());
  bar.invalidatedBy = QStringLiteral("/model");
  card->setCacheBar(bar);
  EXPECT_EQ(card->contextModel(), QString());
  EXPECT_EQ(card->contextModelLabel(), QString());
  EXPECT_FALSE(card->agentPaste(QStringLiteral("x"))) << "not running";
  EXPECT_FALSE(card->boundedTerminalCapture(3, 10));
}

TEST_F(CockpitSessionTest, AModelThePriceTableLacksSizesItsContextByTheReportedWindow) {
  auto card = makeCard({});
  CacheBar bar;
  bar.prefixTokens = 50000;
  bar.model = QStringLiteral("claude-unknown-9-9");
  card->setCacheBar(bar);
  EXPECT_FALSE(card->contextUsage()) << "no window known yet";
  card->noteReportedContextWindow(1000000);
  ASSERT_TRUE(card->contextUsage());
  EXPECT_EQ(card->contextUsage()->window, 1000000);
  EXPECT_EQ(card->contextUsage()->used, 50000);
  bar.model = QStringLiteral("claude-haiku-4-5");
  card->setCacheBar(bar);
  ASSERT_TRUE(card->contextUsage());
  EXPECT_EQ(card->contextUsage()->window, 200000)
      << "a model the table knows keeps the table's window";
}

TEST_F(CockpitSessionTest, AgentPasteAndBoundedCapture) {
  auto card = makeCard({});
  ASSERT_TRUE(startAndWaitForAgent(*card));
  ASSERT_TRUE(card->agentPaste(QStringLiteral("alpha")));
  EXPECT_TRUE(card->agentTypedAt());
  EXPECT_EQ(card->agentTypedRemaining(), CockpitSession::agentTypedSeconds);
  card->terminal()->sendText(QStringLiteral("\rbeta\rgamma-delta-epsilon\r"));
  ASSERT_TRUE(eventually([&] { return screenText(*card).contains("epsilon"); }));
  const auto capture = card->boundedTerminalCapture(3, 10);
  ASSERT_TRUE(capture);
  EXPECT_LE(capture->size(), 10);
  EXPECT_TRUE(capture->endsWith(QStringLiteral("<0d>"))) << capture->toStdString();
  card->closeAgentTypedWindow();
  EXPECT_FALSE(card->agentTypedAt());
  EXPECT_EQ(card->agentTypedRemaining(), 0);
  card->stop();
}

}  // namespace
