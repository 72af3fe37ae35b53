// The two providers' readers over bodies and replies, without a network: the vendor's strict
// body, its statuses and rows, the shape logged once; Cursor's usage and spend answers, its
// database and its JWT user id.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <cmath>

#include "kit/debug_log.h"
#include "kit/localization_manager.h"
#include "support/loopback_http_server.h"
#include "support/test_env.h"
#include "usage/claude_usage_provider.h"
#include "usage/cursor_state_database.h"
#include "usage/cursor_usage_provider.h"
#include "usage_fixtures.h"

namespace {

QuotaDiagnostics fiveHourDiagnostics(double utilization) {
  QuotaDiagnostics d;
  d.fiveHourUtilization = utilization;
  return d;
}

using Kind = ProviderUsage::Kind;
const QDateTime kProviderNow = QDateTime::fromString(QStringLiteral("2026-03-01T10:00:00Z"), Qt::ISODate);

TEST(ClaudeUsageProvider, BodiesAreReadStrictly) {
  LocalizationManager::shared().setCurrentLanguage(UILanguage::english);
  struct Row {
    const char* body;
    bool readable;
  };
  const Row rows[] = {
      {R"({"limits":[]})", true},
      {R"({"limits":[{"kind":"other","percent":1}], "five_hour":{"utilization":40}})", true},
      {R"({})", false},
      {R"({"limits":[{"percent":1}]})", false},
      {R"({"limits":[{"kind":"session"}]})", false},
      {R"({"limits":[{"kind":"session","percent":"12"}]})", false},
      {R"({"limits":[{"kind":"session","percent":1,"is_active":"yes"}]})", false},
      {R"({"limits":[{"kind":"session","percent":1,"resets_at":null,"severity":null}]})", true},
      {R"({"limits":[], "spend":{"can_purchase_credits":1}})", false},
      {R"({"limits":{}})", false},
      {R"([{"limits":[]}])", false},
      {R"({"limits":[)", false},
      {"\xff\xfe{", false},
      {R"({"limits":[[[[[[[[[[[[[[[[[[[[[[[[[[]]]]]]]]]]]]]]]]]]]]]]]]]})", false},
  };
  for (const Row& row : rows)
    EXPECT_EQ(ClaudeUsageProvider::decode(row.body, kProviderNow).has_value(), row.readable) << row.body;

  const auto empty = ClaudeUsageProvider::decode(R"({"limits":[]})", kProviderNow);
  EXPECT_TRUE(empty->metrics.isEmpty());
  EXPECT_FALSE(empty->sessionPercent || empty->diagnostics || empty->sessionResetsAt);
  const auto five = ClaudeUsageProvider::decode(R"({"limits":[],"five_hour":{"utilization":40}})", kProviderNow);
  EXPECT_EQ(five->diagnostics, fiveHourDiagnostics(40));
}

TEST(ClaudeUsageProvider, RowsPercentsAndResets) {
  LocalizationManager::shared().setCurrentLanguage(UILanguage::english);
  const auto usage = ClaudeUsageProvider::decode(
      R"({"limits":[{"kind":"Session","percent":90},{"kind":"session","percent":12.5,"resets_at":"2026-03-01T13:30:00.250Z","severity":"low"},
         {"kind":"session","percent":70},{"kind":"weekly_all","percent":-0.4,"resets_at":"2026-03-03T10:00:00Z"}]})",
      kProviderNow);
  ASSERT_TRUE(usage);
  ASSERT_EQ(usage->metrics.size(), 2);
  EXPECT_EQ(usage->metrics[0], (UsageMetric{"Session", 12.5, "13%", "Resets in 3h"}));
  EXPECT_EQ(usage->metrics[1], (UsageMetric{"Weekly", -0.4, "0%", "Resets in 2d"}));
  EXPECT_EQ(usage->sessionPercent, 12.5);
  EXPECT_EQ(usage->sessionResetsAt->toMSecsSinceEpoch() % 1000, 250);
  EXPECT_EQ(usage->diagnostics->sessionSeverity, "low");

  const auto huge = ClaudeUsageProvider::decode(R"({"limits":[{"kind":"session","percent":1e300}]})", kProviderNow);
  ASSERT_TRUE(huge);
  EXPECT_TRUE(huge->metrics[0].value.endsWith("%"));
  EXPECT_GT(huge->metrics[0].value.size(), 300);
}

TEST(ClaudeUsageProvider, StatusesOfReplies) {
  struct Row {
    int status;
    QByteArray retryAfter;
    ProviderUsage::Status expected;
    std::optional<double> retry;
  };
  const Row rows[] = {
      {401, {}, ProviderUsage::Status::of(Kind::unauthenticated), {}},
      {403, {}, ProviderUsage::Status::of(Kind::unauthenticated), {}},
      {429, {}, ProviderUsage::Status::of(Kind::rateLimited), {}},
      {429, " 120 ", ProviderUsage::Status::of(Kind::rateLimited), 120},
      {304, {}, ProviderUsage::Status::error("HTTP 304"), {}},
      {0, {}, ProviderUsage::Status::error("HTTP 0"), {}},
      {200, {}, ProviderUsage::Status::error("rede"), {}},
  };
  for (const Row& row : rows) {
    const ProviderUsage usage = ClaudeUsageProvider::readingOf(row.status, "not json", row.retryAfter, kProviderNow);
    EXPECT_EQ(usage.status, row.expected) << row.status;
    EXPECT_EQ(usage.retryAfter, row.retry) << row.status;
    EXPECT_EQ(usage.name, ProviderUsage::kClaudeName);
  }
}

TEST(ClaudeUsageProvider, OnlyTheFirstBodyIsExaminedForItsShape) {
  // StatusesOfReplies may have run first in this process; either way one body has been examined.
  ClaudeUsageProvider::logShapeOnce("not json");
  EXPECT_FALSE(ClaudeUsageProvider::logShapeOnce(R"({"limits":[{"kind":"session","percent":1}]})"));
  QFile log(DebugLog::logFile());
  EXPECT_FALSE(log.exists() && log.open(QIODevice::ReadOnly) && log.readAll().contains("usage_claude_shape"));
}

TEST(CursorUsageProvider, UsageAnswers) {
  struct Row {
    const char* body;
    bool isObject;
    std::optional<qint64> used;
    std::optional<qint64> max;
  };
  const Row rows[] = {
      {R"({"gpt-4":{"numRequests":10,"maxRequestUsage":500},"other":{"numRequests":3}})", true, 10, 500},
      {R"({"a":{"numRequests":3,"maxRequestUsage":50},"b":{"numRequests":9}})", true, 9, {}},
      {R"({"a":{"numRequests":3.5,"maxRequestUsage":50}})", true, {}, {}},
      {R"({"startOfMonth":"2026-01-31T00:00:00Z"})", true, {}, {}},
      {R"({})", true, {}, {}},
      {R"([])", false, {}, {}},
      {"\x80", false, {}, {}},
  };
  for (const Row& row : rows) {
    bool isObject = false;
    const auto usage = CursorUsageProvider::decodeUsage(row.body, &isObject);
    EXPECT_EQ(isObject, row.isObject) << row.body;
    EXPECT_EQ(usage ? std::optional<qint64>(usage->used) : std::nullopt, row.used) << row.body;
    if (usage) {
      EXPECT_EQ(usage->max, row.max) << row.body;
    }
  }
  bool isObject = false;
  const auto withMonth = CursorUsageProvider::decodeUsage(
      R"({"startOfMonth":"2026-01-31T00:00:00.000Z","x":{"numRequests":1}})", &isObject);
  EXPECT_EQ(withMonth->resetsAt->date(), QDate(2026, 2, 28));

  EXPECT_EQ(CursorUsageProvider::decodeSpendCents(R"({"totalCostCents":0})"), 0);
  EXPECT_FALSE(CursorUsageProvider::decodeSpendCents(R"({"totalCostCents":"5"})"));
  const auto rowsOf = [](std::optional<qint64> max, std::optional<double> cents) {
    return CursorUsageProvider::metrics({600, max, std::nullopt}, cents, kProviderNow);
  };
  EXPECT_EQ(rowsOf(500, {})[0], (UsageMetric{"Requests", 120.0, "600/500", ""}));
  EXPECT_EQ(rowsOf(0, {})[0], (UsageMetric{"Requests", std::nullopt, "600", ""}));
  EXPECT_EQ(rowsOf({}, 0).size(), 2);
  EXPECT_EQ(rowsOf({}, 0)[1].value, "$0.00");
}

TEST(CursorStateDatabase, TokenAndUserId) {
  const QString folder = QDir::home().filePath(QStringLiteral("a #?%b c"));
  qputenv("XDG_CONFIG_HOME", folder.toUtf8());
  const QString path = CursorStateDatabase::path();
  EXPECT_FALSE(CursorStateDatabase::accessToken());
  ASSERT_TRUE(usagefixtures::writeCursorDatabase(path, QByteArray("tok")));
  EXPECT_EQ(CursorStateDatabase::accessToken(), "tok");  // a path with "#", "?", "%" and a space opens
  ASSERT_TRUE(usagefixtures::emptyCursorDatabase(path));
  EXPECT_FALSE(CursorStateDatabase::accessToken());  // no row
  ASSERT_TRUE(usagefixtures::writeCursorDatabase(path, std::nullopt));
  EXPECT_FALSE(CursorStateDatabase::accessToken());  // NULL value
  ASSERT_TRUE(testenv::writeFile(path, "not a database at all"));
  EXPECT_FALSE(CursorStateDatabase::accessToken());
  qunsetenv("XDG_CONFIG_HOME");

  EXPECT_EQ(CursorStateDatabase::userIdFromJwt(usagefixtures::jwt("auth0|x|user_123")), "user_123");
  EXPECT_EQ(CursorStateDatabase::userIdFromJwt(usagefixtures::jwt("plain")), "plain");
  EXPECT_EQ(CursorStateDatabase::userIdFromJwt(usagefixtures::jwt("ab")), "ab");
  EXPECT_FALSE(CursorStateDatabase::userIdFromJwt(usagefixtures::jwt("|||")));
  EXPECT_FALSE(CursorStateDatabase::userIdFromJwt("only-one-piece"));
  EXPECT_FALSE(CursorStateDatabase::userIdFromJwt("a.!!!.c"));
}

}  // namespace

namespace {

// One fetch of the vendor provider against `server`, with a short deadline.
ProviderUsage fetchFrom(LoopbackHttpServer& server, std::chrono::milliseconds deadline) {
  ClaudeUsageProvider provider(
      {[] { return ClaudeUsageProvider::Token{ClaudeUsageProvider::Token::Kind::token, QStringLiteral("t")}; },
       [&server] { return server.baseUrl(); }},
      {deadline, 1024 * 1024});
  QObject context;
  std::optional<ProviderUsage> got;
  provider.fetch(&context, [&](ProviderUsage usage) { got = std::move(usage); });
  testenv::waitUntil([&] { return got.has_value(); });
  return got.value_or(ProviderUsage{});
}

TEST(ClaudeUsageProvider, AStalledOrOversizedAnswerIsANetworkError) {
  LoopbackHttpServer stalled([](const LoopbackHttpServer::Request&) {
    return LoopbackHttpServer::Response{200, {}, R"({"limits":[]})", 20'000};
  });
  EXPECT_EQ(fetchFrom(stalled, std::chrono::milliseconds(300)).status, ProviderUsage::Status::error("rede"));
  EXPECT_TRUE(testenv::waitUntil([&] { return stalled.openConnections() == 0; }));  // hung up, not left open

  LoopbackHttpServer huge([](const LoopbackHttpServer::Request&) {
    return LoopbackHttpServer::Response{200, {}, QByteArray(2 * 1024 * 1024, ' ') + R"({"limits":[]})"};
  });
  EXPECT_EQ(fetchFrom(huge, std::chrono::seconds(20)).status, ProviderUsage::Status::error("rede"));

  LoopbackHttpServer fine([](const LoopbackHttpServer::Request&) {
    return LoopbackHttpServer::Response{200, {}, R"({"limits":[]})"};
  });
  EXPECT_EQ(fetchFrom(fine, std::chrono::seconds(20)).status.kind, Kind::ok);
  // A base that would carry the token over the network in the clear makes no connection.
  ClaudeUsageProvider plain({[] { return ClaudeUsageProvider::Token{ClaudeUsageProvider::Token::Kind::token, "t"}; },
                             [] { return QStringLiteral("http://example.com"); }});
  QObject context;
  std::optional<ProviderUsage> got;
  plain.fetch(&context, [&](ProviderUsage usage) { got = std::move(usage); });
  ASSERT_TRUE(testenv::waitUntil([&] { return got.has_value(); }));
  EXPECT_EQ(got->status, ProviderUsage::Status::error("url"));
}

}  // namespace
