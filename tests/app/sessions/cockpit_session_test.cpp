// Cards in real pseudo-terminals with the fake agent: arguments, environment, the ledger, exit
// states, sleep and wake, the slash-command guard and keep-warm pings.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <csignal>
#include <sys/stat.h>

#include "card_fixture.h"
#include "sessions/env_vault_store.h"
#include "support/locale_env.h"
#include "support/test_env.h"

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
  qputenv("CLAUDE_PID", "4242");
  qputenv("CLAUDE_CODE_SESSION_ID", "outer");
  qputenv("LANG", "en_US.ISO-8859-1");
  qunsetenv("LC_ALL");
  qunsetenv("LC_CTYPE");
  EnvVaultStore::shared().setVaults({{"v1", "team", {{"TERM", "vt52"}, {"API_URL", "https://x/?a=b"}}}});

  CockpitSession::Creation creation;
  creation.name = QStringLiteral("api");
  creation.resumeSessionId = QStringLiteral("sess-1");
  creation.fork = true;
  creation.vaultIds = {"v1"};
  creation.ambrel = supervisedConfig();
  auto card = makeCard(creation);
  ASSERT_TRUE(startAndWaitForAgent(*card));
  const pid_t pid = card->terminal()->processId();
  const QJsonObject seen = record(pid);

  const QString mcpPath = card->mcpConfigPath();
  ASSERT_FALSE(mcpPath.isEmpty());
  QStringList argv;
  for (const QJsonValue& v : seen.value("argv").toArray()) argv.append(v.toString());
  EXPECT_EQ(argv, (QStringList{fakePath(), "--name", "api", "--model", "claude-opus-4-5", "--effort", "high",
                               "--resume", "sess-1", "--fork-session", "--mcp-config", mcpPath}));
  EXPECT_TRUE(mcpPath.startsWith(testenv::home() + "/.ambrel/"));
  struct stat info {};
  ASSERT_EQ(::stat(QFile::encodeName(mcpPath).constData(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  const QJsonObject mcp = QJsonDocument::fromJson(seen.value("mcpConfig").toString().toUtf8()).object();
  const QJsonObject helper = mcp.value("mcpServers").toObject().value("ambrel").toObject();
  EXPECT_EQ(helper.value("command").toString(), testenv::binary("ferrule"));
  EXPECT_EQ(helper.value("env").toObject().size(), 2);

  bool present = true;
  environmentValue(seen, "CLAUDE_PID", &present);
  EXPECT_FALSE(present) << "inherited identity stripped";
  environmentValue(seen, "CLAUDE_CODE_SESSION_ID", &present);
  EXPECT_FALSE(present);
  EXPECT_EQ(environmentValue(seen, "TERM"), "xterm-256color") << "a vault TERM never wins";
  EXPECT_EQ(environmentValue(seen, "COLORTERM"), "truecolor");
  EXPECT_EQ(environmentValue(seen, "API_URL"), "https://x/?a=b");
  EXPECT_EQ(environmentValue(seen, "CLAUDE_CODE_HARBOR_KITE"), "1");
  EXPECT_EQ(environmentValue(seen, "FORCE_PROMPT_CACHING_5M"), "1");
  environmentValue(seen, "CLAUDE_CODE_DISABLE_AUTO_MEMORY", &present);
  EXPECT_FALSE(present);
  EXPECT_TRUE(LocaleEnv::isUTF8(environmentValue(seen, "LANG")));
  environmentValue(seen, "LC_ALL", &present);
  EXPECT_FALSE(present);
  EXPECT_EQ(seen.value("cwd").toString(), folder_);
  EXPECT_TRUE(card->appliedFingerprint());

  EXPECT_TRUE(ledgerPids().contains(QString::number(pid)));
  card->stop();
  EXPECT_FALSE(ledgerPids().contains(QString::number(pid)));
  EXPECT_FALSE(QFileInfo::exists(mcpPath)) << "the MCP configuration goes with the process";
  EXPECT_TRUE(testenv::waitUntil([&] { return reaped(pid); }, std::chrono::seconds(10)));
  EXPECT_EQ(card->state().kind, Kind::running) << "stop() leaves the state to its caller";
  EnvVaultStore::shared().setVaults({});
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
  EXPECT_EQ(argv, (QStringList{fakePath(), "--name", "plain", "--mcp-config", card->mcpConfigPath()}));
  bool present = true;
  environmentValue(seen, "FORCE_PROMPT_CACHING_5M", &present);
  EXPECT_FALSE(present);
  EXPECT_EQ(environmentValue(seen, "CLAUDE_CODE_HARBOR_KITE"), "1");
  card->start();  // a second start on a running card starts nothing
  EXPECT_EQ(ledgerPids().size(), 1);
  card->stop();
}

TEST_F(CockpitSessionTest, ShellCardRunsALoginShellWithoutSupervisorFlags) {
  qputenv("FORCE_PROMPT_CACHING_5M", "1");
  CockpitSession::Creation creation;
  creation.program = CockpitSession::Program::shell();
  creation.ambrel = supervisedConfig();
  auto card = makeCard(creation);
  card->start();
  ASSERT_EQ(card->state().kind, Kind::running);
  const pid_t pid = card->terminal()->processId();
  QByteArray environ;
  ASSERT_TRUE(testenv::waitUntil([&] {
    QFile file(QStringLiteral("/proc/%1/environ").arg(pid));
    if (file.open(QIODevice::ReadOnly)) environ = file.readAll();
    return environ.contains("TERM=");
  }));
  const QList<QByteArray> variables = environ.split('\0');
  EXPECT_TRUE(variables.contains("TERM=xterm-256color"));
  for (const QByteArray& variable : variables) {
    EXPECT_FALSE(variable.startsWith("FORCE_PROMPT_CACHING_5M=")) << variable.constData();
    EXPECT_FALSE(variable.startsWith("CLAUDE_CODE_HARBOR_KITE=")) << variable.constData();
  }
  QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(pid));
  ASSERT_TRUE(cmdline.open(QIODevice::ReadOnly));
  EXPECT_TRUE(cmdline.readAll().endsWith(QByteArray("-l") + '\0'));
  EXPECT_TRUE(ledgerPids().contains(QString::number(pid)));
  card->terminal()->sendText(QStringLiteral("exit 4\r"));
  EXPECT_TRUE(testenv::waitUntil([&] { return card->state() == CockpitSession::State::exited(4); },
                                 std::chrono::seconds(15)));
}

TEST_F(CockpitSessionTest, ExitStatusAndSignal) {
  auto normal = makeCard({});
  ASSERT_TRUE(startAndWaitForAgent(*normal));
  const pid_t first = normal->terminal()->processId();
  normal->terminal()->sendText(QStringLiteral("/exit 3\r"));
  ASSERT_TRUE(testenv::waitUntil([&] { return normal->state().kind == Kind::exited; }, std::chrono::seconds(10)));
  EXPECT_EQ(normal->state(), CockpitSession::State::exited(3));
  EXPECT_FALSE(ledgerPids().contains(QString::number(first)));
  EXPECT_TRUE(testenv::waitUntil([&] { return reaped(first); }));

  auto killed = makeCard({});
  ASSERT_TRUE(startAndWaitForAgent(*killed));
  ::kill(killed->terminal()->processId(), SIGKILL);
  ASSERT_TRUE(testenv::waitUntil([&] { return killed->state().kind == Kind::exited; }, std::chrono::seconds(10)));
  EXPECT_EQ(killed->state(), CockpitSession::State::exited(std::nullopt));
  killed->start();
  EXPECT_EQ(killed->state().kind, Kind::exited) << "exited is final";
}

TEST_F(CockpitSessionTest, UnreadableFolderOrMissingProgramEndsWithoutStatus) {
  CockpitSession::Creation creation;
  creation.cwd = testenv::home() + QStringLiteral("/missing");
  auto blocked = makeCard(creation);
  blocked->start();
  EXPECT_EQ(blocked->state(), CockpitSession::State::exited());
  ASSERT_TRUE(blocked->blockedReason());
  EXPECT_FALSE(blocked->blockedReason()->isEmpty());

  QFile::remove(fakePath());
  const QByteArray path = qgetenv("PATH");
  qputenv("PATH", "/nonexistent");
  auto noAgent = makeCard({});
  noAgent->start();
  qputenv("PATH", path);
  if (!CockpitSession::claudePath()) {
    EXPECT_EQ(noAgent->state(), CockpitSession::State::exited());
    EXPECT_FALSE(noAgent->blockedReason());
  }
  noAgent->stop();  // nothing to stop
}

TEST_F(CockpitSessionTest, SleepAndWakeGiveAFreshEmulatorAndProcess) {
  auto card = makeCard({});
  ASSERT_TRUE(startAndWaitForAgent(*card));
  const pid_t first = card->terminal()->processId();
  card->terminal()->sendText(QStringLiteral("remember-me"));
  ASSERT_TRUE(testenv::waitUntil([&] { return screenText(*card).contains("remember-me"); }));
  card->deferToSleep();
  EXPECT_TRUE(card->isDeferred());
  EXPECT_EQ(card->state(), CockpitSession::State::starting());
  EXPECT_FALSE(screenText(*card).contains("remember-me"));
  EXPECT_FALSE(ledgerPids().contains(QString::number(first)));
  EXPECT_TRUE(testenv::waitUntil([&] { return reaped(first); }));
  EXPECT_EQ(card->state(), CockpitSession::State::starting()) << "sleeping never reads as exited";

  card->wake();
  ASSERT_EQ(card->state().kind, Kind::running);
  const pid_t second = card->terminal()->processId();
  EXPECT_NE(second, first);
  ASSERT_TRUE(testenv::waitUntil([&] { return screenText(*card).contains("fake-claude ready"); }));
  EXPECT_FALSE(screenText(*card).contains("remember-me"));
  EXPECT_EQ(record(second).value("cwd").toString(), folder_);
  card->stop();
}

TEST_F(CockpitSessionTest, GuardHoldsModelUntilConfirmed) {
  CockpitSession::Creation creation;
  creation.ambrel = supervisedConfig();
  auto card = makeCard(creation);
  ASSERT_TRUE(startAndWaitForAgent(*card));
  const pid_t pid = card->terminal()->processId();
  card->terminal()->sendText(QStringLiteral("/model"));
  card->terminal()->send(QByteArrayView("\r"));
  ASSERT_TRUE(testenv::waitUntil([&] { return input(pid) == "/model"; }));
  ASSERT_TRUE(card->pendingGuard());
  EXPECT_EQ(card->pendingGuard()->command, TendrelCommand::model);
  testenv::waitUntil([] { return false; }, std::chrono::milliseconds(300));
  EXPECT_EQ(input(pid), "/model") << "the held Return never reached the terminal";
  EXPECT_FALSE(screenText(*card).contains("<0d>"));

  card->confirmGuardedCommand();
  EXPECT_FALSE(card->pendingGuard());
  ASSERT_TRUE(testenv::waitUntil([&] { return input(pid) == "/model\r"; }));
  EXPECT_TRUE(testenv::waitUntil([&] { return screenText(*card).contains("/model<0d>"); }));

  card->terminal()->sendText(QStringLiteral("/clear"));
  card->terminal()->send(QByteArrayView("\r"));
  EXPECT_TRUE(card->pendingGuard()) << "the next Return is asked about again";
  card->cancelGuard();
  EXPECT_FALSE(card->pendingGuard());
  card->terminal()->send(QByteArrayView("\x15"));
  card->terminal()->sendText(QStringLiteral("hello\r"));
  EXPECT_FALSE(card->pendingGuard());
  EXPECT_TRUE(testenv::waitUntil([&] { return input(pid).endsWith("hello\r"); }));
  card->stop();
}

TEST_F(CockpitSessionTest, UnsupervisedCardPassesEverything) {
  auto card = makeCard({});
  ASSERT_TRUE(startAndWaitForAgent(*card));
  const pid_t pid = card->terminal()->processId();
  int submits = 0;
  card->terminal()->onUserSubmit = [&] { ++submits; };
  card->terminal()->sendText(QStringLiteral("/model"));
  card->terminal()->send(QByteArrayView("\r"));
  card->terminal()->sendText(QStringLiteral("line one\nline two\r"));
  EXPECT_TRUE(testenv::waitUntil([&] { return input(pid) == "/model\rline one\nline two\r"; }));
  EXPECT_FALSE(card->pendingGuard());
  EXPECT_EQ(submits, 1) << "only short writes with a carriage return are submits";
  card->stop();
}

TEST_F(CockpitSessionTest, KeepWarmPingWaitsForAnEmptyLine) {
  auto idle = makeCard({});
  EXPECT_FALSE(idle->feedBottle()) << "not running";
  EXPECT_EQ(idle->bottlesUsed(), 0);

  CockpitSession::Creation creation;
  creation.ambrel = supervisedConfig();
  auto card = makeCard(creation);
  ASSERT_TRUE(startAndWaitForAgent(*card));
  const pid_t pid = card->terminal()->processId();
  card->terminal()->sendText(QStringLiteral("draft"));
  EXPECT_FALSE(card->feedBottle()) << "an unsent draft would be submitted with the ping";
  card->terminal()->send(QByteArrayView("\x15"));
  ASSERT_TRUE(card->feedBottle());
  EXPECT_EQ(card->bottlesUsed(), 1);
  EXPECT_TRUE(card->bottleInFlightSince());
  ASSERT_TRUE(testenv::waitUntil([&] { return input(pid).endsWith("Responda apenas: pong\r"); }));
  EXPECT_EQ(card->bottlesUsed(), 1) << "the ping's own carriage return keeps the count";
  EXPECT_FALSE(card->pendingGuard());
  ASSERT_TRUE(card->feedBottle());
  testenv::waitUntil([&] { return input(pid).count("pong\r") == 2; });

  CacheBar bar;
  bar.ttlKnown = true;
  card->setCacheBar(bar);
  const QDateTime before = QDateTime::currentDateTime();
  card->terminal()->sendText(QStringLiteral("hi"));
  card->terminal()->send(QByteArrayView("\r"));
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

TEST_F(CockpitSessionTest, AgentPasteAndBoundedCapture) {
  auto card = makeCard({});
  ASSERT_TRUE(startAndWaitForAgent(*card));
  ASSERT_TRUE(card->agentPaste(QStringLiteral("alpha")));
  EXPECT_TRUE(card->agentTypedAt());
  EXPECT_EQ(card->agentTypedRemaining(), CockpitSession::agentTypedSeconds);
  card->terminal()->sendText(QStringLiteral("\rbeta\rgamma-delta-epsilon\r"));
  ASSERT_TRUE(testenv::waitUntil([&] { return screenText(*card).contains("epsilon"); }));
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
