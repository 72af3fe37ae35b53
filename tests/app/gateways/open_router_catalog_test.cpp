#include "gateways/open_router_catalog.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonObject>
#include <QSettings>
#include <QTimeZone>
#include <cmath>
#include <limits>

#include "gateway_http_fixture.h"
#include "gateways/open_router_model_cache.h"
#include "gateways/open_router_vault.h"
#include "kit/debug_log.h"

namespace {

using RouterModel = OpenRouterModel;
using Tier = OpenRouterModel::PriceTier;
using RouterState = OpenRouterCatalog::State;
using Source = OpenRouterCatalog::Source;

QByteArray fixtureListing() {
  return testenv::readFile(testenv::source("tests/app/gateways/fixtures/openrouter-models.json"));
}

RouterModel priced(std::optional<double> prompt, std::optional<double> completion) {
  return RouterModel{"v/m", "m", std::nullopt, prompt, completion};
}

// A listing of one tools item whose pricing member is `pricing` (JSON text).
QByteArray listingPriced(const char* pricing) {
  return QByteArray(R"({"data": [{"id": "v/m", "supported_parameters": ["tools"], "pricing": )") + pricing + "}]}";
}

TEST(OpenRouterDecode, TheListingGivesToolModelsWithPricesTiersAndOrder) {
  const auto models = OpenRouterCatalog::decode(fixtureListing());
  ASSERT_TRUE(models);
  struct Row {
    const char* id;
    const char* name;
    std::optional<double> prompt;
    std::optional<double> completion;
    Tier tier;
  };
  const Row expected[] = {
      {"openrouter/auto", "Auto Router", std::nullopt, std::nullopt, Tier::unknown},
      {"anthropic/claude-sonnet-4.5", "Anthropic: Claude Sonnet 4.5", 3, 15, Tier::high},
      {"google/gemini-2.5-flash", "Google: Gemini 2.5 Flash", 0.3, 2.5, Tier::medium},
      {"x-ai/grok-code-fast-1", "xAI: Grok Code Fast 1", 0.2, std::nullopt, Tier::unknown},
      {"meta-llama/llama-3.3-70b-instruct:free", "Meta: Llama 3.3 70B Instruct (free)", 0, 0, Tier::free},
      {"mistralai/mistral-small-3.2-24b-instruct", "Mistral: Mistral Small 3.2 24B", 0.05, 0.1, Tier::low},
      {"openai/gpt-oss-120b", "openai/gpt-oss-120b", 2, 4, Tier::medium},
      {"qwen/qwen3-coder:BATCH", "Qwen: Qwen3 Coder 480B A35B", 0.22, 0.95, Tier::low},
  };
  ASSERT_EQ(models->size(), static_cast<qsizetype>(std::size(expected)));
  for (size_t i = 0; i < std::size(expected); ++i) {
    const RouterModel& got = models->at(static_cast<qsizetype>(i));
    const Row& row = expected[i];
    EXPECT_EQ(got.id, row.id) << i;
    EXPECT_EQ(got.name, row.name) << i;
    EXPECT_EQ(got.priceTier(), row.tier) << row.id;
    EXPECT_EQ(got.promptPrice.has_value(), row.prompt.has_value()) << row.id;
    EXPECT_EQ(got.completionPrice.has_value(), row.completion.has_value()) << row.id;
    if (row.prompt && got.promptPrice) {
      EXPECT_NEAR(*got.promptPrice, *row.prompt, 1e-9) << row.id;
    }
    if (row.completion && got.completionPrice) {
      EXPECT_NEAR(*got.completionPrice, *row.completion, 1e-9) << row.id;
    }
  }
  EXPECT_EQ(models->at(1).contextLength, 1000000);
}

TEST(OpenRouterDecode, APriceStringMustBeTheWholeNumber) {
  const std::pair<const char*, std::optional<double>> cases[] = {
      {R"({"prompt": "0", "completion": "0"})", 0.0},
      {R"({"prompt": "0.000002", "completion": "0"})", 2.0},
      {R"({"prompt": "1e-6", "completion": "0"})", 1.0},
      {R"({"prompt": " 0.1", "completion": "0"})", std::nullopt},
      {R"({"prompt": "0.1 ", "completion": "0"})", std::nullopt},
      {R"({"prompt": "0.1 USD", "completion": "0"})", std::nullopt},
      {R"({"prompt": "", "completion": "0"})", std::nullopt},
      {R"({"prompt": "-1", "completion": "0"})", std::nullopt},
      {R"({"prompt": "inf", "completion": "0"})", std::nullopt},
      {R"({"prompt": "nan", "completion": "0"})", std::nullopt},
      {R"({"prompt": "1e308", "completion": "0"})", std::nullopt},
      {R"({"completion": "0"})", std::nullopt},
      {R"(null)", std::nullopt},
  };
  for (const auto& [pricing, prompt] : cases) {
    const auto models = OpenRouterCatalog::decode(listingPriced(pricing));
    ASSERT_TRUE(models) << pricing;
    ASSERT_EQ(models->size(), 1);
    EXPECT_EQ(models->first().promptPrice.has_value(), prompt.has_value()) << pricing;
    if (prompt) {
      EXPECT_NEAR(models->first().promptPrice.value_or(-1), *prompt, 1e-9) << pricing;
    }
  }
}

TEST(OpenRouterDecode, FiltersBySupportAndBatchSuffixAndFailsOnAnyBadItem) {
  const auto models = OpenRouterCatalog::decode(json(R"({"data": [
    {"id": "a/tools-upper", "supported_parameters": ["Tools"]},
    {"id": "a/no-params"},
    {"id": "a/null-params", "supported_parameters": null},
    {"id": "a/x:batch", "supported_parameters": ["tools"]},
    {"id": "a/x:Batch", "supported_parameters": ["tools"], "name": ""},
    {"id": "a/y", "supported_parameters": ["tools"], "name": null, "context_length": null}]})"));
  ASSERT_TRUE(models);
  ASSERT_EQ(models->size(), 2);
  EXPECT_EQ(models->at(0).name, "");  // an empty name stays empty, and sorts first
  EXPECT_EQ(models->at(1).name, "a/y");
  for (const char* bad : {"[]", R"({"data": null})", R"({"data": [{"name": "no id"}]})",
                          R"({"data": [{"id": "a", "context_length": 1.5}]})",
                          R"({"data": [{"id": "a", "context_length": "8"}]})",
                          R"({"data": [{"id": "a", "supported_parameters": ["tools", 1]}]})",
                          R"({"data": [{"id": "a", "pricing": {"prompt": 0.1}}]})",
                          R"({"data": [{"id": "a", "pricing": "free"}]})"})
    EXPECT_FALSE(OpenRouterCatalog::decode(json(bad))) << bad;
}

TEST(OpenRouterDecode, SortsByTheNameAfterItsVendorPrefixStably) {
  const auto models = OpenRouterCatalog::decode(json(R"({"data": [
    {"id": "z/1", "name": "zeta", "supported_parameters": ["tools"]},
    {"id": "a/1", "name": "Anthropic: Claude Sonnet 4.5", "supported_parameters": ["tools"]},
    {"id": "b/1", "name": "Beta", "supported_parameters": ["tools"]},
    {"id": "c/2", "name": "claude sonnet 4.5", "supported_parameters": ["tools"]},
    {"id": "d/1", "name": "delta: ", "supported_parameters": ["tools"]}]})"));
  ASSERT_TRUE(models);
  QStringList ids;
  for (const RouterModel& m : *models) ids.append(m.id);
  EXPECT_EQ(ids, (QStringList{"d/1", "b/1", "a/1", "c/2", "z/1"}));
}

TEST(OpenRouterModelValues, TiersAtTheirBounds) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const std::pair<RouterModel, Tier> cases[] = {
      {priced(0, 0), Tier::free},        {priced(0, 2), Tier::low},          {priced(0.6, 0.6), Tier::medium},
      {priced(4, 4), Tier::high},        {priced(1, 5), Tier::medium},       {priced(0.59, 0.6), Tier::low},
      {priced(-1, 1), Tier::unknown},    {priced(nan, 1), Tier::unknown},    {priced(1, std::nullopt), Tier::unknown},
      {priced(std::nullopt, std::nullopt), Tier::unknown},
  };
  for (const auto& [model, tier] : cases)
    EXPECT_EQ(rawValue(model.priceTier()), rawValue(tier)) << model.promptPrice.value_or(-9) << " "
                                                           << model.completionPrice.value_or(-9);
}

TEST(OpenRouterModelValues, Vendors) {
  const std::pair<const char*, const char*> cases[] = {
      {"anthropic/claude-haiku-4.5", "anthropic"}, {"/lead/x", "lead"}, {"solo", "solo"}, {"", ""}, {"//", "//"}};
  for (const auto& [id, vendor] : cases) EXPECT_EQ((RouterModel{id, id, {}, {}, {}}.vendor()), vendor) << id;
}

// ---- the catalogue against a stub ----

class OpenRouterCatalogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    server.setHandler([this](const LoopbackHttpServer::Request& request) {
      return request.path == "/api/v1/models" ? listing : answer(404);
    });
    QSettings().setValue(OpenRouterVault::apiBaseURLKey, server.baseUrl() + "/api/");
  }
  void TearDown() override { OpenRouterCatalog::setFileOverride(std::nullopt); }

  OpenRouterCatalog::Options options() {
    OpenRouterCatalog::Options made;
    made.limits.deadline = std::chrono::seconds(20);
    made.clock = [this] { return now; };
    return made;
  }
  static bool settles(OpenRouterCatalog& catalog) {
    return testenv::waitUntil([&] { return catalog.state().kind != RouterState::Kind::loading; }, testenv::kSlowWait);
  }
  void writeCache(const QDateTime& fetchedAt, const QList<RouterModel>& models, int schema = OpenRouterModelCache::kSchema) {
    QByteArray bytes = OpenRouterModelCache::encode({fetchedAt, models});
    bytes.replace("\"schema\":3", "\"schema\":" + QByteArray::number(schema));
    ASSERT_TRUE(testenv::writeFile(OpenRouterCatalog::file(), bytes));
  }
  void takeServerDown() {
    QTcpServer closed;
    closed.listen(QHostAddress::LocalHost, 0);
    QSettings().setValue(OpenRouterVault::apiBaseURLKey, QStringLiteral("http://127.0.0.1:%1").arg(closed.serverPort()));
  }

  LoopbackHttpServer server;
  LoopbackHttpServer::Response listing = answer(200, fixtureListing());
  QDateTime now = QDateTime::fromSecsSinceEpoch(1'800'000'000, QTimeZone::utc());
  const QList<RouterModel> cached{{"anthropic/cached", "Cached", 100, 1.0, 2.0}};
};

TEST_F(OpenRouterCatalogTest, FetchesTheListingWithoutAKeyAndCachesIt) {
  OpenRouterCatalog catalog(options());
  EXPECT_EQ(catalog.state().describe(), "idle");
  catalog.refreshIfNeeded();
  catalog.refreshNow();  // same turn: the cycle is already running
  ASSERT_TRUE(settles(catalog));
  ASSERT_EQ(server.requests().size(), 1);
  EXPECT_FALSE(server.requests()[0].headers.contains("authorization"));
  EXPECT_EQ(catalog.state().describe(), "ready(network)");
  EXPECT_EQ(catalog.models().size(), 8);
  EXPECT_EQ(catalog.anthropic().size(), 1);
  EXPECT_EQ(catalog.others().size(), 7);

  const QString path = testenv::home() + "/.ambrel/openrouter-models.json";
  EXPECT_EQ(OpenRouterCatalog::file(), path);
  EXPECT_EQ(octalMode(path), "600");
  const QJsonObject file = QJsonDocument::fromJson(testenv::readFile(path)).object();
  EXPECT_EQ(file.value("schema"), 3);
  EXPECT_EQ(file.value("fetchedAt"), "2027-01-15T08:00:00Z");
  EXPECT_EQ(OpenRouterModelCache::decode(testenv::readFile(path))->models, catalog.models());
}

TEST_F(OpenRouterCatalogTest, ACacheFileServesForJustUnderADay) {
  writeCache(now.addSecs(-86399), cached);
  OpenRouterCatalog fresh(options());
  fresh.refreshIfNeeded();
  EXPECT_EQ(fresh.state().describe(), "ready(cache)");
  EXPECT_EQ(fresh.models(), cached);
  EXPECT_TRUE(server.requests().isEmpty());

  writeCache(now.addSecs(-86400), cached);
  OpenRouterCatalog stale(options());
  stale.refreshIfNeeded();
  EXPECT_EQ(stale.state().describe(), "loading");
  ASSERT_TRUE(settles(stale));
  EXPECT_EQ(server.requests().size(), 1);
  EXPECT_EQ(stale.state().describe(), "ready(network)");
}

TEST_F(OpenRouterCatalogTest, NoNetworkAndNoFileGivesTheBuiltInModels) {
  takeServerDown();
  OpenRouterCatalog catalog(options());
  catalog.refreshIfNeeded();
  ASSERT_TRUE(settles(catalog));
  EXPECT_EQ(catalog.state().describe(), "ready(fallback)");
  EXPECT_EQ(catalog.models(), OpenRouterCatalog::fallback());
  QStringList ids;
  for (const RouterModel& m : catalog.models()) {
    ids.append(m.id);
    EXPECT_EQ(m.priceTier(), Tier::unknown);
  }
  EXPECT_EQ(ids, (QStringList{"anthropic/claude-haiku-4.5", "anthropic/claude-opus-4.1", "anthropic/claude-sonnet-4.5"}));
  EXPECT_EQ(catalog.fetchedAt(), std::nullopt);
  const QByteArray log = testenv::readFile(DebugLog::logFile());
  EXPECT_TRUE(log.contains("erro=")) << log.constData();
  EXPECT_TRUE(log.contains("modelos=\"3\"")) << log.constData();
}

TEST_F(OpenRouterCatalogTest, AFailedFetchServesAWeekOldFileButNotAnotherSchema) {
  takeServerDown();
  writeCache(now.addDays(-7), cached);
  OpenRouterCatalog catalog(options());
  catalog.refreshIfNeeded();
  ASSERT_TRUE(settles(catalog));
  EXPECT_EQ(catalog.state().describe(), "ready(cache)");
  EXPECT_EQ(catalog.models(), cached);
  EXPECT_EQ(catalog.fetchedAt(), now.addDays(-7));
  catalog.refreshIfNeeded();  // the old date sends it to the network again
  EXPECT_EQ(catalog.state().describe(), "loading");
  ASSERT_TRUE(settles(catalog));

  writeCache(now, cached, 2);
  OpenRouterCatalog other(options());
  other.refreshIfNeeded();
  ASSERT_TRUE(settles(other));
  EXPECT_EQ(other.state().describe(), "ready(fallback)");
}

TEST_F(OpenRouterCatalogTest, BadAnswersFallBackLikeTransportErrors) {
  for (const auto& bad : {answer(500, "oops"), answer(200, "{\"data\": 3}")}) {
    listing = bad;
    OpenRouterCatalog catalog(options());
    catalog.refreshNow();
    ASSERT_TRUE(settles(catalog));
    EXPECT_EQ(catalog.state().describe(), "ready(fallback)");
  }
  const QByteArray log = testenv::readFile(DebugLog::logFile());
  EXPECT_TRUE(log.contains("erro=\"HTTP 500\"")) << log.constData();
  EXPECT_TRUE(log.contains("erro=\"malformed\"")) << log.constData();
}

TEST_F(OpenRouterCatalogTest, AnEmptyListingIsHeldAndFetchedAgainNextTime) {
  listing = answer(200, R"({"data": []})");
  OpenRouterCatalog catalog(options());
  catalog.refreshNow();
  ASSERT_TRUE(settles(catalog));
  EXPECT_EQ(catalog.state().describe(), "ready(network)");
  EXPECT_TRUE(catalog.models().isEmpty());
  EXPECT_EQ(OpenRouterModelCache::decode(testenv::readFile(OpenRouterCatalog::file()))->models, QList<RouterModel>());
  catalog.refreshIfNeeded();
  EXPECT_EQ(catalog.state().describe(), "loading");
  ASSERT_TRUE(settles(catalog));
  EXPECT_EQ(server.requests().size(), 2);
}

TEST_F(OpenRouterCatalogTest, AFileOverrideIsUsedAsItIsWithoutMakingAFolder) {
  const QString missing = testenv::home() + "/nowhere/models.json";
  OpenRouterCatalog::setFileOverride(missing);
  EXPECT_EQ(OpenRouterCatalog::file(), missing);
  OpenRouterCatalog catalog(options());
  catalog.refreshNow();
  ASSERT_TRUE(settles(catalog));
  EXPECT_EQ(catalog.state().describe(), "ready(network)");
  EXPECT_FALSE(QFileInfo::exists(testenv::home() + "/nowhere"));
}

TEST_F(OpenRouterCatalogTest, PlainHttpToAnotherMachineIsRefused) {
  QSettings().setValue(OpenRouterVault::apiBaseURLKey, "http://192.0.2.1:9/api");
  OpenRouterCatalog catalog(options());
  QElapsedTimer clock;
  clock.start();
  catalog.refreshNow();
  ASSERT_TRUE(settles(catalog));
  EXPECT_LT(clock.elapsed(), 2000);
  EXPECT_EQ(catalog.state().describe(), "ready(fallback)");
  EXPECT_TRUE(testenv::readFile(DebugLog::logFile()).contains("plain HTTP"));
}

}  // namespace
