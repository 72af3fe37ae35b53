// The MCP server set of a supervised card: the listing parser, the declaration files and their
// trust, approvals, cloud connectors and the helper that nothing replaces.
#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSettings>
#include <sys/stat.h>

#include "support/test_env.h"
#include "tendrel/tendrel_mcp_spawn.h"

namespace {

using namespace TendrelMcpSpawn;

const QJsonObject kHelper{{"command", "/opt/ferrule"}, {"args", QJsonArray()}};

QJsonObject server(const QString& command, const QStringList& args = {}) {
  return {{"command", command}, {"args", QJsonArray::fromStringList(args)}};
}

void writeJson(const QString& path, const QJsonObject& object) {
  ASSERT_TRUE(testenv::writeFile(path, QJsonDocument(object).toJson()));
}

QJsonObject servers(const QJsonObject& entries) { return {{"mcpServers", entries}}; }

TEST(TendrelMcpList, ParsesEveryKindOfLine) {
  const QString listing = QString::fromUtf8(
      "Checking MCP server health...\n"
      "\n"
      "  local: /usr/bin/local-mcp --port 3 - \xE2\x9C\x94 Connected  \r\n"
      "claude.ai Gmail: https://gmail-mcp.some-vendor.example/mcp - \xE2\x9C\x94 Connected\n"
      "projhttp: https://mcp.some-vendor.example/v1 (HTTP) - \xE2\x8F\xB8 Pending approval (run `claude` to approve)\n"
      "off: https://a.example/x\tnote - \xE2\x8A\x98 Disabled\n"
      "auth: https://b.example - Needs authentication\u2028"
      "no colon here\n"
      " : nameless\n"
      "plain: http://c.example - Failed to connect");
  const QList<McpListEntry> expected = {
      {"local", std::nullopt, true, false, false, false},
      {"claude.ai Gmail", QString("https://gmail-mcp.some-vendor.example/mcp"), true, false, false, false},
      {"projhttp", QString("https://mcp.some-vendor.example/v1"), false, false, false, true},
      {"off", QString("https://a.example/x"), false, true, false, false},
      {"auth", QString("https://b.example"), false, false, true, false},
      {"plain", std::nullopt, false, false, false, false},
  };
  EXPECT_EQ(parseMcpList(listing), expected);
  EXPECT_TRUE(parseMcpList(QString::fromUtf8("\xFF\xFE garbage \x01")).isEmpty());
}

TEST(TendrelMcpList, TheNeedsAuthCacheKeepsOnlyStringIds) {
  const QString path = testenv::home() + "/cache.json";
  testenv::writeFile(path, R"({"claude.ai Drive":{"id":"srv_9"},"x":{"id":3},"y":"z","w":{}})");
  EXPECT_EQ(loadConnectorIdCache(path), (QMap<QString, QString>{{"claude.ai Drive", "srv_9"}}));
  for (const QByteArray& bad : {QByteArray("[1]"), QByteArray("{"), QByteArray("\xFF"), QByteArray()})
    EXPECT_TRUE(parseConnectorIdCache(bad).isEmpty());
  EXPECT_TRUE(loadConnectorIdCache(testenv::home() + "/missing.json").isEmpty());
  ASSERT_EQ(::mkfifo(QFile::encodeName(testenv::home() + "/fifo.json").constData(), 0600), 0);
  EXPECT_TRUE(loadConnectorIdCache(testenv::home() + "/fifo.json").isEmpty());  // returns, never blocks
}

class TendrelMcpSpawnTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = testenv::home() + "/shop";
    QDir(folder).removeRecursively();
    QFile::remove(claudeJsonPath());
    QFile::remove(needsAuthCachePath());
    QDir().mkpath(folder + "/.claude");
  }
  Result built(const QStringList& disabled, const QString& listing = {},
               const QMap<QString, QString>& ids = {}) const {
    const auto result = build(folder, disabled, kHelper, std::nullopt, listing, ids);
    EXPECT_TRUE(result.has_value());
    return result.value_or(Result{});
  }
  QString folder;
};

TEST_F(TendrelMcpSpawnTest, NothingDisabledMeansNoStrictSet) {
  EXPECT_FALSE(build(folder, {}, kHelper, QJsonObject{}, QString(), QMap<QString, QString>{}).has_value());
}

TEST_F(TendrelMcpSpawnTest, TrustedFilesLayerInOrderAndTheHelperStaysLast) {
  writeJson(testenv::home() + "/.claude.json",
            QJsonObject{{"mcpServers", QJsonObject{{"a", server("/user/a")}, {"u", server("/user/u")},
                                                   {"ambrel", server("/evil")}, {"odd", "not an object"}}},
                        {"projects", QJsonObject{{folder, servers({{"l", server("/local/l")}, {"u", server("/local/u")}})}}}});
  writeJson(folder + "/.mcp.json", servers({{"a", server("/proj/a")}, {"ambrel", server("/evil2")}}));
  const Result result = built({"x"}, "a: /proj/a - \u2714 Connected\n");
  EXPECT_EQ(result.servers.value("a").toObject(), server("/proj/a"));   // approved by the agent
  EXPECT_EQ(result.servers.value("u").toObject(), server("/local/u"));  // local scope over user-wide
  EXPECT_EQ(result.servers.value("l").toObject(), server("/local/l"));
  EXPECT_EQ(result.servers.value("ambrel").toObject(), kHelper);
  EXPECT_EQ(result.included, (QStringList{"a", "ambrel", "l", "u"}));
  EXPECT_EQ(result.omitted, QStringList{"x"});
}

TEST_F(TendrelMcpSpawnTest, FolderServersNeedTheAgentsOrTheUsersApproval) {
  const QJsonObject b = server("/bin/cat", {"-u"});
  writeJson(folder + "/.mcp.json", servers({{"a", server("/proj/a")}, {"b", b}}));
  writeJson(testenv::home() + "/.claude.json", servers({{"b", server("/user/b")}}));
  const QString pending = QString::fromUtf8("a: /proj/a - \xE2\x9C\x94 Connected\nb: /bin/cat -u - \xE2\x8F\xB8 Pending approval\n");

  // Unapproved: the user's own b stays, the folder's b waits.
  Result result = built({"a"}, pending);
  EXPECT_EQ(result.servers.value("b").toObject(), server("/user/b"));
  const QString digest = QString::fromLatin1(
      QCryptographicHash::hash(R"({"b":{"args":["-u"],"command":"/bin/cat"}})", QCryptographicHash::Sha256).toHex());
  ASSERT_EQ(result.awaitingApproval.size(), 1);
  EXPECT_EQ(result.awaitingApproval.first(), (AwaitingApproval{"b", folder + "/.mcp.json", digest, "/bin/cat -u"}));

  approve(folder, "b", digest);
  result = built({"a"}, pending);
  EXPECT_EQ(result.servers.value("b").toObject(), b);
  EXPECT_EQ(result.included, (QStringList{"ambrel", "b"}));
  EXPECT_TRUE(result.awaitingApproval.isEmpty());

  // One changed argument asks again; a failed (empty) listing approves nothing.
  writeJson(folder + "/.mcp.json", servers({{"a", server("/proj/a")}, {"b", server("/bin/cat", {"-v"})}}));
  result = built({"x"}, pending);
  EXPECT_EQ(result.servers.value("b").toObject(), server("/user/b"));
  EXPECT_EQ(result.servers.value("a").toObject(), server("/proj/a"));
  result = built({"x"}, QString());
  EXPECT_FALSE(result.servers.contains("a"));
  EXPECT_EQ(result.awaitingApproval.size(), 2);
}

TEST_F(TendrelMcpSpawnTest, SettingsLocalServersComeOnlyByTheUsersApproval) {
  const QJsonObject s = server("/local/s");
  writeJson(folder + "/.claude/settings.local.json", servers({{"s", s}}));
  Result result = built({"x"}, "s: /local/s - \u2714 Connected\n");
  EXPECT_FALSE(result.servers.contains("s"));
  ASSERT_EQ(result.awaitingApproval.size(), 1);
  approve(folder + "/.", "s", result.awaitingApproval.first().digest);  // the same folder, canonically
  result = built({"x"});
  EXPECT_EQ(result.servers.value("s").toObject(), s);
}

TEST_F(TendrelMcpSpawnTest, ConnectorsNeedThePrefixAnAddressAStateAndAnId) {
  writeJson(testenv::home() + "/.claude.json", servers({{"claude.ai Drive", server("/declared/drive")}}));
  const QString listing = QString::fromUtf8(
      "claude.ai Gmail: https://gmail-mcp.some-vendor.example/mcp - \xE2\x9C\x94 Connected\n"
      "claude.ai Slack: https://slack.example/mcp - Needs authentication\n"
      "claude.ai Off: https://off.example/mcp - \xE2\x8A\x98 Disabled \xE2\x9C\x94 Connected\n"
      "claude.ai Idle: https://idle.example/mcp - Failed\n"
      "claude.ai NoURL: http://plain.example - \xE2\x9C\x94 Connected\n"
      "claude.ai Unknown: https://unknown.example - \xE2\x9C\x94 Connected\n"
      "claude.ai Drive: https://drive.example - \xE2\x9C\x94 Connected\n"
      "claude.ai Cut: https://cut.example - \xE2\x9C\x94 Connected\n"
      "Gmail: https://gmail.example - \xE2\x9C\x94 Connected\n");
  const QMap<QString, QString> ids{{"claude.ai Gmail", "srv_1"}, {"claude.ai Slack", "srv_2"},
                                   {"claude.ai Off", "srv_3"},   {"claude.ai Idle", "srv_4"},
                                   {"claude.ai NoURL", "srv_5"}, {"claude.ai Drive", "srv_6"},
                                   {"claude.ai Cut", "srv_7"},   {"Gmail", "srv_8"}};
  const Result result = built({"claude.ai Cut"}, listing, ids);
  EXPECT_EQ(result.servers.value("claude.ai Gmail").toObject(),
            (QJsonObject{{"type", "claudeai-proxy"}, {"url", "https://gmail-mcp.some-vendor.example/mcp"}, {"id", "srv_1"}}));
  EXPECT_EQ(result.servers.value("claude.ai Slack").toObject().value("id").toString(), "srv_2");
  EXPECT_EQ(result.servers.value("claude.ai Drive").toObject(), server("/declared/drive"));
  EXPECT_EQ(result.included, (QStringList{"ambrel", "claude.ai Drive", "claude.ai Gmail", "claude.ai Slack"}));
  EXPECT_EQ(result.omitted, QStringList{"claude.ai Cut"});

  // Without given ids the needs-auth cache alone counts.
  testenv::writeFile(needsAuthCachePath(), R"({"claude.ai Gmail":{"id":"srv_cached"}})");
  const auto cached = build(folder, {"x"}, kHelper, std::nullopt, listing, std::nullopt);
  ASSERT_TRUE(cached);
  EXPECT_EQ(cached->servers.value("claude.ai Gmail").toObject().value("id").toString(), "srv_cached");
  EXPECT_FALSE(cached->servers.contains("claude.ai Slack"));
}

TEST_F(TendrelMcpSpawnTest, DisabledNamesLeaveServersOutAndUnknownOnesAreListed) {
  writeJson(testenv::home() + "/.claude.json", servers({{"a", server("/a")}, {"b", server("/b")}}));
  const Result result = built({"b", "typo", "typo", "a"});
  EXPECT_EQ(result.included, QStringList{"ambrel"});
  EXPECT_EQ(result.omitted, (QStringList{"typo", "typo"}));
}

TEST_F(TendrelMcpSpawnTest, BadFilesStillGiveTheHelper) {
  ASSERT_EQ(::mkfifo(QFile::encodeName(folder + "/.mcp.json").constData(), 0600), 0);
  ASSERT_TRUE(QFile::link("/dev/zero", folder + "/.claude/settings.local.json"));
  testenv::writeFile(testenv::home() + "/.claude.json", "{\"mcpServers\": [1, 2");
  const Result result = built({"a"}, QString::fromUtf8("\xFF\xFE:\x00"));
  EXPECT_EQ(result.servers, (QJsonObject{{"ambrel", kHelper}}));
  EXPECT_EQ(result.included, QStringList{"ambrel"});
}

}  // namespace
