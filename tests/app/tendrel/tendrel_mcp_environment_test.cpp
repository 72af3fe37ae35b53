// MCP snapshots over the fake agent's "mcp list" and a loopback connector catalogue: one run per
// folder, the 600 s reuse, forced joins, failures and children that will not end.
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSettings>
#include <csignal>

#include "gateways/keychain_consent.h"
#include "gateways/messages_client.h"
#include "gateways/tendrel_gateway_seams.h"
#include "support/loopback_http_server.h"
#include "support/test_env.h"
#include "tendrel/tendrel_mcp_environment.h"
#include "tendrel/tendrel_mcp_spawn.h"

namespace {

using Snapshot = TendrelMcpEnvironment::Snapshot;
using Response = LoopbackHttpServer::Response;

const QByteArray kListing = "Checking MCP server health...\n\na: /bin/a - \xE2\x9C\x94 Connected\n";

class TendrelMcpEnvironmentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TendrelGatewaySeams::install();
    claude = testenv::home() + "/.local/bin/claude";
    QDir().mkpath(testenv::home() + "/.local/bin");
    QFile::remove(claude);
    ASSERT_TRUE(QFile::copy(testenv::binary("fake_claude"), claude));
    folder = testenv::home() + "/shop";
    QDir().mkpath(folder);
    QFile::remove(calls());
    QFile::remove(TendrelMcpSpawn::needsAuthCachePath());
    testenv::writeFile(testenv::home() + "/listing.txt", kListing);
    qputenv("FAKE_CLAUDE_MCP_LIST", (testenv::home() + "/listing.txt").toUtf8());
    for (const char* name : {"FAKE_CLAUDE_CALL_STATUS", "FAKE_CLAUDE_CALL_MODE", "FAKE_CLAUDE_CALL_DELAY_MS",
                             "FAKE_CLAUDE_HOLDER"})
      qunsetenv(name);
    QSettings().setValue(MessagesClient::baseURLKey, catalogue.baseUrl());
    KeychainConsent::store(KeychainConsent::Decision::granted);
    testenv::writeFile(testenv::home() + "/.claude/.credentials.json",
                       R"({"claudeAiOauth": {"accessToken": "sk-ant-oat01-cat", "expiresAt": 1}})");
    environment.setClock([this] { return now; });
  }

  static QString calls() { return testenv::home() + "/.fake-claude/calls.log"; }
  static QList<QByteArray> callLines() {
    QList<QByteArray> lines = testenv::readFile(calls()).split('\n');
    lines.removeAll(QByteArray());
    return lines;
  }

  std::optional<Snapshot> take(bool force = false, std::optional<QString> path = std::nullopt,
                               std::chrono::milliseconds wait = std::chrono::seconds(30)) {
    std::optional<Snapshot> got;
    environment.snapshot(folder, path ? path : std::optional<QString>(claude), force,
                         [&](const Snapshot& s) { got = s; });
    testenv::waitUntil([&] { return got.has_value(); }, wait);
    return got;
  }

  QDateTime now = QDateTime(QDate(2026, 3, 1), QTime(10, 0), Qt::UTC);
  TendrelMcpEnvironment environment;
  QString claude;
  QString folder;
  Response answer{200, {}, R"({"data":[{"id":"srv_1","display_name":"Gmail"},{"id":"srv_x"}]})"};
  LoopbackHttpServer catalogue{[this](const LoopbackHttpServer::Request&) { return answer; }};
};

TEST_F(TendrelMcpEnvironmentTest, CallersOfOneFolderShareOneRunAndItsCatalogue) {
  qputenv("FAKE_CLAUDE_CALL_DELAY_MS", "300");
  std::optional<Snapshot> first, second, forced;
  environment.snapshot(folder, claude, false, [&](const Snapshot& s) { first = s; });
  environment.snapshot(folder, claude, false, [&](const Snapshot& s) { second = s; });
  environment.snapshot(folder, claude, true, [&](const Snapshot& s) { forced = s; });
  ASSERT_TRUE(testenv::waitUntil([&] { return first && second && forced; }, testenv::kSlowWait));
  EXPECT_EQ(*first, *second);
  EXPECT_EQ(*first, *forced);
  EXPECT_EQ(first->listOutput, QString::fromUtf8(kListing));
  EXPECT_FALSE(first->listFailed);
  EXPECT_EQ(first->loadedAt, now);
  EXPECT_EQ(first->connectorIds, (QMap<QString, QString>{{"claude.ai Gmail", "srv_1"}}));
  EXPECT_EQ(callLines(), QList<QByteArray>{folder.toUtf8() + "\tmcp list"});

  ASSERT_EQ(catalogue.requests().size(), 1);
  const LoopbackHttpServer::Request& request = catalogue.requests().first();
  EXPECT_EQ(request.method, "GET");
  EXPECT_EQ(request.path, "/v1/mcp_servers?limit=1000");
  EXPECT_EQ(request.headers.value("authorization"), "Bearer sk-ant-oat01-cat");
  EXPECT_EQ(request.headers.value("anthropic-beta"), "mcp-servers-2025-12-04");
  EXPECT_EQ(request.headers.value("anthropic-version"), "2023-06-01");
}

TEST_F(TendrelMcpEnvironmentTest, ASnapshotIsReusedForUnder600Seconds) {
  ASSERT_TRUE(take());
  now = now.addSecs(599);
  ASSERT_TRUE(take());
  EXPECT_EQ(callLines().size(), 1);
  ASSERT_TRUE(environment.fresh(folder));
  now = now.addSecs(1);
  EXPECT_FALSE(environment.fresh(folder));
  const auto renewed = take();
  ASSERT_TRUE(renewed);
  EXPECT_EQ(renewed->loadedAt, now);
  EXPECT_EQ(callLines().size(), 2);
  ASSERT_TRUE(take(true));
  EXPECT_EQ(callLines().size(), 3);
}

TEST_F(TendrelMcpEnvironmentTest, ListingFailuresAndTheCatalogueFallback) {
  testenv::writeFile(TendrelMcpSpawn::needsAuthCachePath(), R"({"claude.ai Drive":{"id":"srv_cache"},"claude.ai Gmail":{"id":"old"}})");
  struct Case {
    const char* name;
    std::optional<QString> path;
    QByteArray status;
    QByteArray listing;
    bool failed;
    QString output;
  };
  const std::vector<Case> cases = {
      {"no agent", QString(), "0", kListing, true, ""},
      {"exit 1 with lines", std::nullopt, "1", kListing, false, QString::fromUtf8(kListing)},
      {"exit 1 and nothing", std::nullopt, "1", "", true, ""},
      {"exit 0 and nothing", std::nullopt, "0", "", false, ""},
  };
  for (const Case& c : cases) {
    qputenv("FAKE_CLAUDE_CALL_STATUS", c.status);
    testenv::writeFile(testenv::home() + "/listing.txt", c.listing);
    const std::optional<QString> path = c.path && c.path->isEmpty() ? std::optional<QString>() : std::optional<QString>(claude);
    std::optional<Snapshot> got;
    environment.snapshot(folder, path, true, [&](const Snapshot& s) { got = s; });
    ASSERT_TRUE(testenv::waitUntil([&] { return got.has_value(); }, testenv::kSlowWait)) << c.name;
    EXPECT_EQ(got->listFailed, c.failed) << c.name;
    EXPECT_EQ(got->listOutput, c.output) << c.name;
    // The catalogue's id wins over the cache's.
    EXPECT_EQ(got->connectorIds, (QMap<QString, QString>{{"claude.ai Drive", "srv_cache"}, {"claude.ai Gmail", "srv_1"}}))
        << c.name;
  }
}

TEST_F(TendrelMcpEnvironmentTest, TheCatalogueAsksNothingWithoutConsentAndFailuresGiveNothing) {
  KeychainConsent::store(KeychainConsent::Decision::denied);
  auto got = take(true);
  ASSERT_TRUE(got);
  EXPECT_TRUE(got->connectorIds.isEmpty());
  EXPECT_TRUE(catalogue.requests().isEmpty());

  KeychainConsent::store(KeychainConsent::Decision::granted);
  for (const Response& failing : {Response{401, {}, R"({"data":[{"id":"s","display_name":"G"}]})"},
                                  Response{200, {}, "[1,2]"}, Response{200, {}, "\xFF{"}}) {
    answer = failing;
    got = take(true);
    ASSERT_TRUE(got);
    EXPECT_TRUE(got->connectorIds.isEmpty()) << failing.status;
  }

  answer = Response{200, {}, "{}", 60000};  // silent
  QElapsedTimer clock;
  clock.start();
  got = take(true);
  ASSERT_TRUE(got);
  EXPECT_LT(clock.elapsed(), 20000);
  EXPECT_TRUE(got->connectorIds.isEmpty());
  EXPECT_EQ(got->listOutput, QString::fromUtf8(kListing));
}

TEST_F(TendrelMcpEnvironmentTest, AListingThatIgnoresTermAndHoldsItsOutputStillEnds) {
  qputenv("FAKE_CLAUDE_CALL_MODE", "ignore-term");
  qputenv("FAKE_CLAUDE_CALL_DELAY_MS", "1");
  qputenv("FAKE_CLAUDE_HOLDER", "1");
  QElapsedTimer clock;
  clock.start();
  const auto got = take(false, std::nullopt, std::chrono::seconds(60));
  ASSERT_TRUE(got);
  EXPECT_LT(clock.elapsed(), 40000);  // the 8 s deadline and 2 s grace, not the holder's 600 s
  EXPECT_EQ(got->listOutput, QString::fromUtf8(kListing));
  EXPECT_FALSE(environment.isTaking(folder));
  for (const QString& name : QDir(testenv::home() + "/.fake-claude").entryList({"*.holder"}))
    ::kill(testenv::readFile(testenv::home() + "/.fake-claude/" + name).toInt(), SIGKILL);

  qunsetenv("FAKE_CLAUDE_CALL_MODE");
  qunsetenv("FAKE_CLAUDE_HOLDER");
  ASSERT_TRUE(take(true));
  EXPECT_EQ(callLines().size(), 2);
}

}  // namespace
