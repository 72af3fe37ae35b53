// A supervised card end to end, with the fake agent in a real pty under a temporary HOME: the
// launch line and environment the standard configuration gives, the card's slot in the cockpit
// file, and the slash-command guard through real key events on the card's terminal view.
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QTest>
#include <sys/stat.h>

#include "card/view/focus_aware_terminal_view.h"
#include "expect_dollars.h"
#include "cockpit/cockpit_store.h"
#include "cockpit/card_registry.h"
#include "cockpit/cockpit_layout_state.h"
#include "cockpit/cockpit_poll.h"
#include "cockpit/live_matching.h"
#include "tendrel/tendrel_mcp_environment.h"
#include "tendrel/tendrel_mcp_spawn.h"
#include "vault/env_vault_store.h"
#include "support/card_fixture.h"
#include "support/test_env.h"
#include "cockpit/cockpit_prefs.h"

namespace {

class SupervisedCardTest : public CardFixture {
 protected:
  void TearDown() override {
    stores().vaults.setVaults({});
    CardFixture::TearDown();
  }

  static QStringList argvOf(const QJsonObject& record) {
    QStringList argv;
    for (const QJsonValue& v : record.value("argv").toArray()) argv.append(v.toString());
    return argv;
  }
  static QStringList procCmdline(pid_t pid) {
    QFile file(QStringLiteral("/proc/%1/cmdline").arg(pid));
    if (!file.open(QIODevice::ReadOnly)) return {};
    QStringList argv;
    for (const QByteArray& part : file.readAll().split('\0')) argv.append(QString::fromLocal8Bit(part));
    if (!argv.isEmpty() && argv.last().isEmpty()) argv.removeLast();
    return argv;
  }
  static QByteArray jq(const QString& filter, const QString& path) {
    QProcess process;
    process.start(QStringLiteral("jq"), {QStringLiteral("-c"), filter, path});
    if (!process.waitForFinished(20000) || process.exitCode() != 0) return "jq failed: " + process.readAllStandardError();
    return process.readAllStandardOutput().trimmed();
  }
  void useVault(const char* key, const char* value) {
    EnvVault vault;
    vault.id = QStringLiteral("gw");
    vault.name = QStringLiteral("gateway");
    EnvVar var;
    var.key = QString::fromLatin1(key);
    var.value = QString::fromLatin1(value);
    vault.vars = {var};
    stores().vaults.setVaults({vault});
  }
  std::unique_ptr<CockpitSession> startCard(const AmbrelConfig& ambrel, CockpitSession::Program program =
                                                                             CockpitSession::Program::agent()) {
    CockpitSession::Creation creation;
    creation.name = QStringLiteral("api");
    creation.ambrel = ambrel;
    creation.program = program;
    creation.vaultIds = {QStringLiteral("gw")};
    auto card = makeCard(creation);
    if (program.isAgent()) EXPECT_TRUE(startAndWaitForAgent(*card));
    else card->start();
    return card;
  }

  // The cache bar of the guard cases: 100000 tokens cached of "claude-opus-5" (5 USD per
  // million input tokens), a fresh session starting from 20000, a five-minute window armed
  // `age` seconds ago.
  static CacheBar bar(int age) {
    CacheBar bar;
    bar.armedAt = QDateTime::currentDateTime().addSecs(-age);
    bar.ttl = 300;
    bar.prefixTokens = 100000;
    bar.freshPrefixTokens = 20000;
    bar.model = QStringLiteral("claude-opus-5");
    return bar;
  }
  static void typeLine(CockpitSession& card, const QString& text) {
    FocusAwareTerminalView view(*card.terminal());  // typed into as the user types
    QTest::keyClicks(&view, text);
    QTest::keyClick(&view, Qt::Key_Return);
  }
};

TEST_F(SupervisedCardTest, StandardConfigurationLaunchLineAndEnvironment) {
  setEnv("FORCE_PROMPT_CACHING_5M", QByteArray("1"));
  setEnv("CLAUDE_CODE_DISABLE_AUTO_MEMORY", std::nullopt);
  auto card = startCard(AmbrelConfig::standard());
  const pid_t pid = card->terminal()->processId();
  const QString path = card->mcpConfigPath();
  ASSERT_FALSE(path.isEmpty());
  const QStringList expected{fakePath(), "--name", "api", "--model=claude-opus-5", "--effort", "medium",
                             "--autocompact", "900000", "--permission-mode", "default", "--mcp-config", path};
  EXPECT_EQ(argvOf(record(pid)), expected);
  EXPECT_EQ(procCmdline(pid), expected);

  struct stat info {};
  ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  EXPECT_EQ(QJsonDocument::fromJson(jq(".mcpServers.ambrel.env", path)).object(),
            (QJsonObject{{"ZB_TOOLS_ONLY", "1"}, {"ZB_TENDREL_TOOLS", "1"}}));

  bool present = false;
  EXPECT_EQ(environmentValue(record(pid), "CLAUDE_CODE_DISABLE_AUTO_MEMORY", &present), "1");
  EXPECT_TRUE(present);
  environmentValue(record(pid), "FORCE_PROMPT_CACHING_5M", &present);
  EXPECT_FALSE(present) << "the configuration wins over the app's own environment";

  // A shell card from the same process gets neither supervisor variable.
  setEnv("CLAUDE_CODE_DISABLE_AUTO_MEMORY", QByteArray("1"));
  auto shell = startCard(AmbrelConfig::standard(), CockpitSession::Program::shell());
  ASSERT_EQ(shell->state().kind, CockpitSession::State::Kind::running);
  QFile environ(QStringLiteral("/proc/%1/environ").arg(shell->terminal()->processId()));
  ASSERT_TRUE(environ.open(QIODevice::ReadOnly));
  const QList<QByteArray> variables = environ.readAll().split('\0');
  for (const QByteArray& name : {QByteArray("FORCE_PROMPT_CACHING_5M="), QByteArray("CLAUDE_CODE_DISABLE_AUTO_MEMORY=")})
    for (const QByteArray& variable : variables) EXPECT_FALSE(variable.startsWith(name)) << variable.constData();
  shell->stop();
  card->stop();
}

TEST_F(SupervisedCardTest, VaultModelReachesOnlyASupervisedCard) {
  useVault("ANTHROPIC_MODEL", "glm-4.6");
  auto supervised = startCard(AmbrelConfig::standard());
  const QStringList argv = argvOf(record(supervised->terminal()->processId()));
  EXPECT_TRUE(argv.contains("--model=glm-4.6")) << "the vault decides the model";
  supervised->stop();

  auto off = startCard(AmbrelConfig::off());
  EXPECT_FALSE(argvOf(record(off->terminal()->processId())).join(' ').contains("--model"));
  off->stop();
}

TEST_F(SupervisedCardTest, CockpitSlotHoldsTheConfigurationOnlyWhenSupervised) {
  {
    // Two cards come back from the file, one supervised; the next write records them again.
    const QJsonArray slots{
        QJsonObject{{"cwd", folder_}, {"name", "supervised"}, {"ambrel", AmbrelConfig::standard().toJson()}},
        QJsonObject{{"cwd", folder_}, {"name", "plain"}},
    };
    QFile file(CockpitPrefs::file());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QJsonDocument(QJsonObject{{"slots", slots}}).toJson());
    file.close();
    CockpitStore store(stores());
    store.poll().acquirePoll(CockpitPoll::PollHolder::mobileClients);
    store.poll().releasePoll(CockpitPoll::PollHolder::mobileClients);
    ASSERT_EQ(store.registry().sessions().size(), 2);
    EXPECT_EQ(store.registry().sessions()[0]->ambrel(), AmbrelConfig::standard());
    QFile::remove(CockpitPrefs::file());
    store.layout().setLayout(CockpitLayout::one);
  }
  const CockpitPrefs prefs;
  ASSERT_EQ(prefs.slots().size(), 2);
  ASSERT_TRUE(prefs.slots()[0].ambrel);
  EXPECT_EQ(prefs.slots()[0].ambrel->keys(),
            (QStringList{"contextBudgetTokens", "disableAutoMemory", "disabledMcpServers", "effort",
                         "forceFiveMinute", "model"}));
  EXPECT_EQ(AmbrelConfig::fromJson(*prefs.slots()[0].ambrel), AmbrelConfig::standard());
  EXPECT_FALSE(prefs.slots()[1].ambrel);
  EXPECT_FALSE(prefs.slots()[1].toJson().contains("ambrel"));
}

TEST_F(SupervisedCardTest, MistypedSlotRestoresFieldByField) {
  QFile file(CockpitPrefs::file());
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  const QJsonObject ambrel = QJsonDocument::fromJson(
      R"({"forceFiveMinute": "no", "model": 42, "effort": "high", "contextBudgetTokens": "900000",
          "disableAutoMemory": true, "disabledMcpServers": "github"})").object();
  const QJsonObject slot{{"cwd", folder_}, {"name", "n"}, {"ambrel", ambrel}};
  file.write(QJsonDocument(QJsonObject{{"slots", QJsonArray{slot}}}).toJson());
  file.close();
  const CockpitPrefs prefs;
  ASSERT_EQ(prefs.slots().size(), 1);
  ASSERT_TRUE(prefs.slots()[0].ambrel);
  const auto restored = AmbrelConfig::fromJson(*prefs.slots()[0].ambrel);
  ASSERT_TRUE(restored);
  AmbrelConfig expected;
  expected.effort = QStringLiteral("high");
  expected.disableAutoMemory = true;
  EXPECT_EQ(*restored, expected);
  EXPECT_TRUE(restored->isExperiment());
}

TEST_F(SupervisedCardTest, GuardHoldsCacheBreakingSubmitsThroughKeyEvents) {
  auto card = startCard(AmbrelConfig::standard());
  const pid_t pid = card->terminal()->processId();
  card->setCacheBar(bar(10));

  typeLine(*card, "/compact");
  EXPECT_EQ(inputBeforeMarker(*card), QByteArray("/compact")) << "no carriage return reached the agent";
  ASSERT_TRUE(card->pendingGuard());
  const TendrelGuardPrompt& held = *card->pendingGuard();
  EXPECT_EQ(held.command, TendrelCommand::compact);
  EXPECT_EQ(held.prefixTokens, 100000);
  expectDollars(held.costAfter, 0.125, "rewriting the fresh prefix");
  expectDollars(held.costIfUntouched, 0.05, "reading the present prefix");
  EXPECT_EQ(held.paybackTurns, 4);
  EXPECT_EQ(held.rateInput, 5.0);
  EXPECT_EQ(held.writeMultiplier, 1.25);

  card->confirmGuardedCommand();
  EXPECT_FALSE(card->pendingGuard());
  EXPECT_EQ(inputBeforeMarker(*card), QByteArray("/compact\x01\r")) << "run anyway passes exactly one Return";

  // Past the window's cold time any Return is held, with the cold prompt.
  card->terminal()->send(QByteArrayView("\x15"));
  card->setCacheBar(bar(301));
  typeLine(*card, "hello");
  ASSERT_TRUE(card->pendingGuard());
  EXPECT_FALSE(card->pendingGuard()->command);
  expectDollars(card->pendingGuard()->costAfter, 0.625, "cold: the whole prefix written again");
  expectDollars(card->pendingGuard()->costIfUntouched, 0.05, "cold: had it stayed warm");
  EXPECT_FALSE(card->pendingGuard()->paybackTurns);
  card->cancelGuard();
  EXPECT_EQ(input(pid).count('\r'), 1);

  // After "/clear" invalidated the window nothing is held.
  card->terminal()->send(QByteArrayView("\x15"));
  CacheBar cleared = bar(10);
  cleared.invalidatedBy = QStringLiteral("/clear");
  card->setCacheBar(cleared);
  typeLine(*card, "/compact");
  EXPECT_FALSE(card->pendingGuard());
  EXPECT_TRUE(eventually([&] { return input(pid).count('\r') == 2; }));
  card->stop();
}

TEST_F(SupervisedCardTest, UnsupervisedCardPassesEveryReturn) {
  auto card = startCard(AmbrelConfig::off());
  card->setCacheBar(bar(10));
  typeLine(*card, "/compact");
  card->setCacheBar(bar(301));
  typeLine(*card, "hello");
  EXPECT_FALSE(card->pendingGuard());
  EXPECT_EQ(inputBeforeMarker(*card), QByteArray("/compact\rhello\r"));
  card->stop();
}

TEST_F(SupervisedCardTest, LongWriteKeepsTheLineBoundedAndTheNextReturnDecided) {
  auto card = startCard(AmbrelConfig::standard());
  card->setCacheBar(bar(301));
  card->terminal()->send(QByteArray(10000, 'a'));
  EXPECT_EQ(card->terminal()->guardLine(), QString(512, u'a'));
  FocusAwareTerminalView view(*card->terminal());
  QTest::keyClick(&view, Qt::Key_Return);
  ASSERT_TRUE(card->pendingGuard()) << "decided on the key event itself";
  EXPECT_FALSE(card->pendingGuard()->command);
  EXPECT_EQ(card->terminal()->guardLine().size(), 512) << "a held submission keeps its line";
  card->stop();
}

}  // namespace

namespace {

class SupervisedMcpSetTest : public SupervisedCardTest {
 protected:
  void SetUp() override {
    SupervisedCardTest::SetUp();
    TendrelMcpEnvironment::shared().clear();
    QFile::remove(testenv::home() + "/.fake-claude/calls.log");
    listing = testenv::home() + "/listing.txt";
    setEnv("FAKE_CLAUDE_MCP_LIST", listing.toUtf8());
    testenv::writeFile(folder_ + "/.mcp.json", QJsonDocument(QJsonObject{{"mcpServers", QJsonObject{
        {"a", QJsonObject{{"command", "/bin/cat"}}},
        {"b", QJsonObject{{"command", "/bin/cat"}, {"args", QJsonArray{"-u"}}}},
        {"ambrel", QJsonObject{{"command", "/bin/false"}}}}}}).toJson());
  }
  void TearDown() override {
    TendrelMcpEnvironment::shared().clear();
    SupervisedCardTest::TearDown();
  }
  static AmbrelConfig disablingA() {
    AmbrelConfig config = AmbrelConfig::standard();
    config.disabledMcpServers = {"a"};
    return config;
  }
  QStringList serversOf(CockpitSession& card) {
    const QJsonObject servers = QJsonDocument::fromJson(record(card.terminal()->processId()).value("mcpConfig").toString().toUtf8())
                                    .object().value("mcpServers").toObject();
    return servers.keys();
  }
  std::unique_ptr<CockpitSession> freshCard() {
    TendrelMcpEnvironment::shared().clear();
    CockpitSession::Creation creation;
    creation.name = "api";
    creation.ambrel = disablingA();
    auto card = makeCard(creation);
    card->start();  // waits for the folder's snapshot, then starts
    EXPECT_TRUE(eventually([&] { return card->state().kind == CockpitSession::State::Kind::running; }));
    EXPECT_TRUE(eventually([&] { return !record(card->terminal()->processId()).isEmpty(); }));
    return card;
  }
  static int listingCalls() { return int(testenv::readFile(testenv::home() + "/.fake-claude/calls.log").count('\n')); }
  QString listing;
};

TEST_F(SupervisedMcpSetTest, CardsOfOneFolderShareOneListingAndGetTheApprovedSet) {
  testenv::writeFile(listing, "a: /bin/cat - \xE2\x9C\x94 Connected\nb: /bin/cat -u - \xE2\x9C\x94 Connected\n");
  CockpitSession::Creation creation;
  creation.name = "one";
  creation.ambrel = disablingA();
  auto first = makeCard(creation);
  creation.name = "two";
  auto second = makeCard(creation);
  first->start();
  second->start();
  for (CockpitSession* card : {first.get(), second.get()}) {
    ASSERT_TRUE(eventually([&] { return card->state().kind == CockpitSession::State::Kind::running; }));
    ASSERT_TRUE(eventually([&] { return !record(card->terminal()->processId()).isEmpty(); }));
    const QStringList argv = argvOf(record(card->terminal()->processId()));
    EXPECT_TRUE(argv.contains("--strict-mcp-config"));
    EXPECT_EQ(serversOf(*card), (QStringList{"ambrel", "b"}));
    EXPECT_EQ(jq(".mcpServers.ambrel.command", card->mcpConfigPath()), "\"" + testenv::binary("ferrule").toUtf8() + "\"");
    EXPECT_EQ(QJsonDocument::fromJson(jq(".mcpServers.ambrel.env", card->mcpConfigPath())).object(),
              (QJsonObject{{"ZB_TOOLS_ONLY", "1"}, {"ZB_TENDREL_TOOLS", "1"}}));
  }
  EXPECT_EQ(testenv::readFile(testenv::home() + "/.fake-claude/calls.log"), folder_.toUtf8() + "\tmcp list\n");
  first->stop();
  second->stop();
}

TEST_F(SupervisedMcpSetTest, APendingFolderServerWaitsForTheUsersApprovalOfThatExactEntry) {
  testenv::writeFile(listing, "a: /bin/cat - \xE2\x9C\x94 Connected\nb: /bin/cat -u - \xE2\x8F\xB8 Pending approval\n");
  auto card = freshCard();
  EXPECT_EQ(serversOf(*card), QStringList{"ambrel"});
  card->stop();

  const auto plan = TendrelMcpSpawn::build(folder_, {"a"}, {}, std::nullopt, testenv::readFile(listing), QMap<QString, QString>{});
  ASSERT_TRUE(plan);
  ASSERT_EQ(plan->awaitingApproval.size(), 1);
  QProcess sha;
  sha.start("sh", {"-c", R"(printf %s '{"b":{"args":["-u"],"command":"/bin/cat"}}' | sha256sum)"});
  ASSERT_TRUE(sha.waitForFinished(20000));
  EXPECT_EQ(plan->awaitingApproval.first().digest.toUtf8(), sha.readAllStandardOutput().left(64));
  TendrelMcpSpawn::approve(folder_, "b", plan->awaitingApproval.first().digest);
  card = freshCard();
  EXPECT_EQ(serversOf(*card), (QStringList{"ambrel", "b"}));
  card->stop();

  testenv::writeFile(folder_ + "/.mcp.json",
                     R"({"mcpServers":{"b":{"command":"/bin/cat","args":["-uu"]}}})");
  card = freshCard();
  EXPECT_EQ(serversOf(*card), QStringList{"ambrel"});
  card->stop();

  // The user's own local entry for the folder is carried without any approval.
  testenv::writeFile(testenv::home() + "/.claude.json",
                     QJsonDocument(QJsonObject{{"projects", QJsonObject{{folder_, QJsonObject{{"mcpServers", QJsonObject{
                         {"mine", QJsonObject{{"command", "/bin/cat"}}}}}}}}}}).toJson());
  card = freshCard();
  EXPECT_EQ(serversOf(*card), (QStringList{"ambrel", "mine"}));
  card->stop();
}

}  // namespace
