// The preflight audit over fixture folders: instruction and skill files read safely, the agent's
// listings, the Audit::findings and the whole load through the fake agent.
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLocale>
#include <sys/stat.h>

#include "gateways/tendrel_gateway_seams.h"
#include "support/test_env.h"
#include "tendrel/preflight_audit_load.h"
#include "tendrel/preflight_audit_scan.h"
#include "tendrel/tendrel_mcp_environment.h"

namespace {

namespace Audit = TendrelPreflightAudit;
using FKind = PreflightFinding::Kind;
using FSeverity = PreflightFinding::Severity;

QByteArray lines(int count) {
  QByteArray text;
  for (int i = 0; i < count; ++i) text += (i ? "\n" : "") + QByteArray("line");
  return text;
}

class PreflightAuditTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = testenv::home() + "/audit-" + QString::number(++serial);
    QDir().mkpath(folder);
  }
  QString folder;
  static inline int serial = 0;
};

TEST_F(PreflightAuditTest, InstructionFilesAndTheirFindings) {
  struct Case {
    QByteArray claude;
    QByteArray agents;
    QList<PreflightFinding> expected;
  };
  const std::vector<Case> cases = {
      {lines(150), {}, {}},
      {lines(250), {}, {{FKind::instructionFileOverRecommended, FSeverity::info, "CLAUDE.md:250"}}},
      {lines(640), {}, {{FKind::instructionFileLarge, FSeverity::warning, "CLAUDE.md:640"}}},
      {lines(10), lines(501),
       {{FKind::bothInstructionFiles, FSeverity::warning, "CLAUDE.md+AGENTS.md"},
        {FKind::instructionFileLarge, FSeverity::warning, "AGENTS.md:501"}}},
  };
  for (const Case& c : cases) {
    SetUp();
    testenv::writeFile(folder + "/CLAUDE.md", c.claude);
    if (!c.agents.isEmpty()) testenv::writeFile(folder + "/AGENTS.md", c.agents);
    const auto files = Audit::scanInstructions(folder);
    EXPECT_EQ(Audit::findings(files, {}, {}, {}, std::nullopt, false), c.expected);
  }
  testenv::writeFile(folder + "/CLAUDE.md", "abc");
  testenv::writeFile(folder + "/AGENTS.md", QByteArray(4001, 'x') + "\r\n");
  const auto files = Audit::scanInstructions(folder);
  ASSERT_EQ(files.size(), 2);
  EXPECT_EQ(files.at(0), (InstructionFileAudit{folder + "/CLAUDE.md", 1, 1, InstructionFileAudit::Kind::claudeMd}));
  EXPECT_EQ(files.at(1).lineCount, 1);  // a CR LF ends the one line
  EXPECT_EQ(files.at(1).estimatedTokens, 1000);  // "\r\n" is one character
}

// Lines are counted as `wc -l` counts them: a 640-line file whose last line ends is 640 lines.
TEST_F(PreflightAuditTest, LinesAreCountedAsWcCountsThem) {
  const struct {
    QByteArray text;
    qint64 lines;
  } cases[] = {{lines(640) + "\n", 640}, {"1\n2\n3\n4\n5\n", 5}, {"1\n2\n3\n4\n5", 5}, {"one\r\ntwo\r\n", 2},
               {"x", 1}, {"\n", 1}, {"a\n\nb\n", 3}, {"old\rmac\r", 2}};
  for (const auto& c : cases) {
    testenv::writeFile(folder + "/CLAUDE.md", c.text);
    const auto files = Audit::scanInstructions(folder);
    ASSERT_EQ(files.size(), 1);
    EXPECT_EQ(files.first().lineCount, c.lines) << c.text.toStdString();
  }
  testenv::writeFile(folder + "/CLAUDE.md", lines(640) + "\n");
  EXPECT_EQ(Audit::findings(Audit::scanInstructions(folder), {}, {}, {}, std::nullopt, false),
            (QList<PreflightFinding>{{FKind::instructionFileLarge, FSeverity::warning, "CLAUDE.md:640"}}));
}

TEST_F(PreflightAuditTest, LargeCutAndUnsafeFilesAreHandledWithoutBlocking) {
  // 600 KB cut inside a three-byte dash: the partial sequence goes, the file is still audited.
  QByteArray big = QByteArray(Audit::fileReadLimit - 1, 'a') + "\xE2\x80\x94" + QByteArray(80000, '\n');
  testenv::writeFile(folder + "/CLAUDE.md", big);
  auto files = Audit::scanInstructions(folder);
  ASSERT_EQ(files.size(), 1);
  EXPECT_EQ(files.first().lineCount, 1);
  EXPECT_EQ(files.first().estimatedTokens, (Audit::fileReadLimit - 1) / 4);

  testenv::writeFile(folder + "/CLAUDE.md", "bad \xFF byte");
  EXPECT_TRUE(Audit::scanInstructions(folder).isEmpty());
  QFile::remove(folder + "/CLAUDE.md");
  ASSERT_EQ(::mkfifo(QFile::encodeName(folder + "/CLAUDE.md").constData(), 0600), 0);
  ASSERT_TRUE(QFile::link("/dev/zero", folder + "/AGENTS.md"));
  QElapsedTimer clock;
  clock.start();
  EXPECT_TRUE(Audit::scanInstructions(folder).isEmpty());
  EXPECT_LT(clock.elapsed(), 10000);  // returns at once: nothing waits for a writer or an end
}

TEST_F(PreflightAuditTest, SkillsAreWalkedSafelyOnceEachAndJudged) {
  const QString skills = folder + "/.claude/skills";
  const auto skill = [&](const QString& name, const QByteArray& text, bool references) {
    testenv::writeFile(skills + "/" + name + "/SKILL.md", text);
    if (references) QDir().mkpath(skills + "/" + name + "/references");
  };
  const QByteArray wide = lines(299) + "\n" + QByteArray(9000, 'w');  // 300 lines, over 8000 characters
  skill("fine", wide, true);
  skill("heavy", wide, false);
  skill("long", lines(301), true);
  skill(".hidden", lines(400), false);
  const QString outside = testenv::home() + "/outside-" + QString::number(serial);
  testenv::writeFile(outside + "/deep/SKILL.md", lines(400));
  ASSERT_TRUE(QFile::link(outside, skills + "/linked"));

  // The folder is also the home: each file is listed once.
  const QList<SkillFileAudit> found = Audit::scanSkills(folder, folder);
  QStringList paths;
  for (const auto& s : found) paths.append(s.path);
  EXPECT_EQ(paths, (QStringList{skills + "/fine/SKILL.md", skills + "/heavy/SKILL.md", skills + "/long/SKILL.md"}));
  EXPECT_TRUE(found.first().hasReferencesDir);
  EXPECT_FALSE(found.first().hasScriptsDir);
  EXPECT_EQ(Audit::findings({}, {}, {}, found, std::nullopt, false),
            (QList<PreflightFinding>{{FKind::skillSuspect, FSeverity::info, skills + "/heavy/SKILL.md"},
                                     {FKind::skillSuspect, FSeverity::info, skills + "/long/SKILL.md"}}));
}

TEST(PreflightAuditParsers, ListingsPluginsAndAlwaysOnCounts) {
  using Status = McpServerAudit::Status;
  const QList<McpServerAudit> servers = Audit::parseMcpList(QString::fromUtf8(
      "Checking MCP server health...\n"
      "web: https://web.example/mcp (HTTP) - \xE2\x9C\x94 Connected \n"
      "auth: https://a.example - Needs authentication\n"
      "proj: /bin/p - \xE2\x8F\xB8 Pending approval\n"
      "off: /bin/o - DISABLED\n"
      "odd: /bin/x - Failed to connect\n"
      "no colon\n"));
  EXPECT_EQ(servers, (QList<McpServerAudit>{{"web", "https://web.example/mcp (HTTP) - \u2714 Connected", Status::connected},
                                            {"auth", "https://a.example - Needs authentication", Status::needsAuth},
                                            {"proj", "/bin/p - \u23F8 Pending approval", Status::pending},
                                            {"off", "/bin/o - DISABLED", Status::disabled},
                                            {"odd", "/bin/x - Failed to connect", Status::unknown}}));
  EXPECT_EQ(Audit::findings({}, servers.mid(0, 3), {}, {}, std::nullopt, false), QList<PreflightFinding>{});
  EXPECT_EQ(Audit::findings({}, servers.mid(0, 4), {}, {}, std::nullopt, false),
            (QList<PreflightFinding>{{FKind::manyMcpServers, FSeverity::warning, "4"}}));

  EXPECT_EQ(Audit::parsePluginListJSON(R"([{"id":"a@m","enabled":true},{"id":"b","enabled":"yes"},{"x":1},{"id":"c"}])"),
            (QList<QPair<QString, bool>>{{"a@m", true}, {"b", false}, {"c", false}}));
  for (const QByteArray& bad : {QByteArray("{}"), QByteArray("[1]"), QByteArray("\xFF["), QByteArray()})
    EXPECT_TRUE(Audit::parsePluginListJSON(bad).isEmpty());

  EXPECT_EQ(Audit::parsePluginAlwaysOnTokens("Name: x\n  Always-on context: 1,234 tokens\n"), 1234);
  EXPECT_EQ(Audit::parsePluginAlwaysOnTokens("always-on: 99999999999999999999999\nALWAYS-ON 7"), 7);
  EXPECT_EQ(Audit::parsePluginAlwaysOnTokens("always-on: none\nalways-on: 0"), std::nullopt);
}

TEST(PreflightAuditParsers, ContextExcessInTheUsageForms) {
  TendrelGatewaySeams::install();
  QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
  TendrelContextAudit audit;
  audit.excess = 12345;
  audit.floor = 40000;
  audit.excessCost = 1.5;
  EXPECT_EQ(Audit::findings({}, {}, {}, {}, audit, true),
            (QList<PreflightFinding>{{FKind::cliUnavailable, FSeverity::info, "claude"},
                                     {FKind::contextExcess, FSeverity::warning, "12.3k vs 40k \u00B7 ~$1.50"}}));
  audit.excess = 0;
  EXPECT_TRUE(Audit::findings({}, {}, {}, {}, audit, false).isEmpty());
  QLocale::setDefault(QLocale::c());
}

class PreflightAuditLoadTest : public PreflightAuditTest {
 protected:
  void SetUp() override {
    PreflightAuditTest::SetUp();
    TendrelMcpEnvironment::shared().clear();
    claude = testenv::home() + "/.local/bin/claude";
    QDir().mkpath(testenv::home() + "/.local/bin");
    QFile::remove(claude);
    ASSERT_TRUE(QFile::copy(testenv::binary("fake_claude"), claude));
    plugins = testenv::home() + "/plugins";
    testenv::writeFile(plugins + "/list.json",
                       R"([{"id":"heavy@market","enabled":true},{"id":"off","enabled":false},{"id":"-rf","enabled":true}])");
    testenv::writeFile(plugins + "/heavy.txt", "Always-on: 5,000 tokens\n");
    testenv::writeFile(testenv::home() + "/listing.txt", "a: /bin/a - \xE2\x9C\x94 Connected\n");
    qputenv("FAKE_CLAUDE_PLUGINS", plugins.toUtf8());
    qputenv("FAKE_CLAUDE_MCP_LIST", (testenv::home() + "/listing.txt").toUtf8());
    qunsetenv("FAKE_CLAUDE_CALL_STATUS");
    QFile::remove(testenv::home() + "/.fake-claude/calls.log");
  }
  std::optional<PreflightAuditSnapshot> audit(const std::optional<QString>& path) {
    std::optional<PreflightAuditSnapshot> got;
    QObject context;
    Audit::load(folder, path, std::nullopt, &context, [&](const PreflightAuditSnapshot& s) { got = s; });
    testenv::waitUntil([&] { return got.has_value(); }, testenv::kSlowWait);
    return got;
  }
  QString claude;
  QString plugins;
};

TEST_F(PreflightAuditLoadTest, PluginsThroughTheAgentAndFailures) {
  auto got = audit(claude);
  ASSERT_TRUE(got);
  EXPECT_FALSE(got->cliFailed);
  EXPECT_EQ(got->mcpServers.size(), 1);
  EXPECT_EQ(got->plugins, (QList<PluginAudit>{{"heavy@market", true, 5000}, {"-rf", true, std::nullopt}}));
  EXPECT_TRUE(got->findings.contains(PreflightFinding{FKind::heavyPlugin, FSeverity::warning, "heavy@market:5000"}));
  const QByteArray calls = testenv::readFile(testenv::home() + "/.fake-claude/calls.log");
  EXPECT_TRUE(calls.contains("\tplugin details heavy\n"));
  EXPECT_FALSE(calls.contains("-rf"));

  qputenv("FAKE_CLAUDE_CALL_STATUS", "1");
  got = audit(claude);
  ASSERT_TRUE(got);
  EXPECT_TRUE(got->plugins.isEmpty());
  EXPECT_TRUE(got->cliFailed);
  EXPECT_EQ(got->findings.first(), (PreflightFinding{FKind::cliUnavailable, FSeverity::info, "claude"}));

  got = audit(std::nullopt);
  ASSERT_TRUE(got);
  EXPECT_TRUE(got->cliFailed);
  EXPECT_TRUE(got->mcpServers.isEmpty());
}

}  // namespace
