#include "gateways/gateway_catalog.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QTimeZone>

#include "gateway_http_fixture.h"
#include "gateways/gateway_model_cache.h"
#include "kit/debug_log.h"
#include "kit/text/iso_date.h"
#include "kit/network/network_access.h"

namespace {

using State = GatewayCatalog::State;
using Model = GatewayModel;

const QByteArray kListing = json(R"({"object": "list", "data": [
  {"id": "qwen-coder", "owned_by": "local", "created": 1},
  {"id": "Big-Model", "owned_by": null},
  {"id": "alpha"}]})");
const QByteArray kInfo = json(R"({"data": [
  {"model_name": "alpha", "model_info": {"max_input_tokens": 128000, "input_cost_per_token": 0.000003,
   "output_cost_per_token": 0.000015}},
  {"model_name": "not-listed", "model_info": {"max_tokens": 4096}}]})");

Model model(const char* id) { return Model{QString::fromUtf8(id), std::nullopt, std::nullopt, std::nullopt, std::nullopt}; }

QStringList ids(const QList<Model>& list) {
  QStringList out;
  for (const Model& m : list) out.append(m.id);
  return out;
}

// ---- decoding ----

TEST(GatewayCatalogDecode, SortsCaseInsensitivelyAndStablyKeepingEveryItem) {
  const auto list = GatewayCatalog::decodeModels(json(
      R"({"data": [{"id": "b"}, {"id": "A"}, {"id": "a", "owned_by": "x"}, {"id": "B"}, {"id": ""}, {"id": "a"}]})"));
  ASSERT_TRUE(list);
  // Letter case plays no part: "A" and "a" compare equal and keep the listing's order.
  EXPECT_EQ(ids(*list), (QStringList{"", "A", "a", "a", "b", "B"}));
  EXPECT_EQ(list->at(2).ownedBy, QString("x"));
}

TEST(GatewayCatalogDecode, RefusesAListingOfAnyOtherShape) {
  for (const char* body : {"", "not json", "[]", "{}", R"({"data": {}})", R"({"data": null})", R"({"data": [1]})",
                           R"({"data": [{"owned_by": "x"}]})", R"({"data": [{"id": 7}]})",
                           R"({"data": [{"id": "a", "owned_by": 3}]})"})
    EXPECT_FALSE(GatewayCatalog::decodeModels(json(body))) << body;
  EXPECT_EQ(GatewayCatalog::decodeModels(json(R"({"data": []})")), QList<Model>());
}

TEST(GatewayCatalogDecode, InformationItemsGiveContextAndPricesPerMillion) {
  const auto info = GatewayCatalog::decodeInfo(json(R"({"data": [
    {"model_name": "zero-input", "model_info": {"max_input_tokens": 0, "max_tokens": 8192}},
    {"model_name": "max-only", "model_info": {"max_tokens": 8192, "input_cost_per_token": 0}},
    {"model_name": "priced", "model_info": {"input_cost_per_token": 0.000003, "output_cost_per_token": -1}},
    {"model_name": "bare"},
    {"model_name": ""},
    {"model_info": {"max_tokens": 1}},
    {"model_name": "twice", "model_info": {"max_tokens": 1}},
    {"model_name": "twice", "model_info": {"max_tokens": 2}}]})"));
  ASSERT_TRUE(info);
  EXPECT_EQ(info->keys().size(), 5);
  EXPECT_EQ(info->value("zero-input").contextLength, std::nullopt);
  EXPECT_EQ(info->value("max-only").contextLength, 8192);
  EXPECT_EQ(info->value("max-only").promptPrice, 0.0);
  EXPECT_NEAR(info->value("priced").promptPrice.value_or(-1), 3.0, 1e-9);
  EXPECT_EQ(info->value("priced").completionPrice, std::nullopt);
  EXPECT_EQ(info->value("bare"), model("bare"));
  EXPECT_EQ(info->value("twice").contextLength, 2);
}

TEST(GatewayCatalogDecode, InformationOfTheWrongTypeFailsTheWholeListing) {
  for (const char* body : {R"({"data": [{"model_name": "a", "model_info": {"max_tokens": 1.5}}]})",
                           R"({"data": [{"model_name": "a", "model_info": {"input_cost_per_token": "1"}}]})",
                           R"({"data": [{"model_name": 1}]})", R"({"data": [{"model_name": "a", "model_info": []}]})",
                           R"({"nodata": []})"})
    EXPECT_FALSE(GatewayCatalog::decodeInfo(json(body))) << body;
}

TEST(GatewayModelCacheFile, ReadsOnlySchemaOneWithExactDates) {
  const QByteArray good = json(R"({"schema": 1, "entries": {"k": {"baseURL": "http://h", "fetchedAt":
    "2026-01-02T03:04:05Z", "models": [{"id": "m", "contextLength": 10, "promptPrice": 1.5}]}}})");
  const auto entries = GatewayModelCache::decode(good);
  ASSERT_TRUE(entries);
  EXPECT_EQ(entries->value("k").models, (QList<Model>{{"m", std::nullopt, 10, 1.5, std::nullopt}}));
  EXPECT_EQ(GatewayModelCache::decode(GatewayModelCache::encode(*entries)), entries);
  QByteArray fraction = good, offset = good, noSchema = good, textSchema = good, badModel = good;
  fraction.replace("05Z", "05.250Z");
  offset.replace("05Z", "05+00:00");
  noSchema.replace(R"("schema": 1, )", "");
  textSchema.replace(R"("schema": 1)", R"("schema": "1")");
  badModel.replace(R"("contextLength": 10)", R"("contextLength": 10.5)");
  for (const QByteArray& bad : {fraction, offset, noSchema, textSchema, badModel, json(R"({"schema": 2, "entries": {}})")})
    EXPECT_FALSE(GatewayModelCache::decode(bad)) << bad.constData();
}

// ---- against a server ----

class GatewayCatalogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    server.setHandler([this](const LoopbackHttpServer::Request& request) {
      if (request.path == "/v1/models") return modelsAnswer;
      if (request.path == "/v1/model/info") return infoAnswer;
      return answer(404);
    });
  }

  GatewayCatalog::Options options(std::chrono::milliseconds deadline = std::chrono::seconds(20)) {
    GatewayCatalog::Options made;
    made.limits.deadline = deadline;
    made.clock = [this] { return now; };
    return made;
  }

  bool settles(GatewayCatalog& catalog, const QString& base) {
    return testenv::waitUntil([&] { return catalog.state(base).kind != State::Kind::loading; }, testenv::kSlowWait);
  }

  void writeCache(const QString& base, const QDateTime& fetchedAt, const QList<Model>& models) {
    GatewayModelCache::Entries entries;
    entries.insert(GatewayCatalog::hash(base), {base, fetchedAt, models});
    ASSERT_TRUE(testenv::writeFile(GatewayCatalog::file(), GatewayModelCache::encode(entries)));
  }

  QStringList paths() const {
    QStringList out;
    for (const auto& request : server.requests()) out.append(QString::fromUtf8(request.method + ' ' + request.path));
    return out;
  }

  LoopbackHttpServer server;
  LoopbackHttpServer::Response modelsAnswer = answer(200, kListing);
  LoopbackHttpServer::Response infoAnswer = answer(200, kInfo);
  QDateTime now = QDateTime::fromSecsSinceEpoch(1'800'000'000, QTimeZone::utc());
};

TEST_F(GatewayCatalogTest, FetchesListThenInformationAndKeepsThemInAPrivateFile) {
  GatewayCatalog catalog(options());
  const QString typed = server.baseUrl() + "/v1/";
  catalog.refreshNow(typed, " k ");
  EXPECT_EQ(catalog.state(typed), State::loading());
  ASSERT_TRUE(settles(catalog, typed));

  EXPECT_EQ(paths(), (QStringList{"GET /v1/models", "GET /v1/model/info"}));
  for (const auto& request : server.requests()) EXPECT_EQ(request.headers.value("authorization"), "Bearer k");
  EXPECT_EQ(catalog.state(server.baseUrl()), State::ready(GatewayCatalog::Source::network));
  const QList<Model> expected{{"alpha", std::nullopt, 128000, 3.0, 15.0},
                              {"Big-Model", std::nullopt, std::nullopt, std::nullopt, std::nullopt},
                              {"qwen-coder", QString("local"), std::nullopt, std::nullopt, std::nullopt}};
  const QList<Model> got = catalog.models(typed);
  ASSERT_EQ(ids(got), ids(expected));
  EXPECT_NEAR(got[0].promptPrice.value_or(0), 3.0, 1e-9);
  EXPECT_NEAR(got[0].completionPrice.value_or(0), 15.0, 1e-9);
  EXPECT_EQ(got[0].contextLength, 128000);
  EXPECT_EQ(got[2], expected[2]);

  const QString path = testenv::home() + "/.ambrel/gateway-models.json";
  EXPECT_EQ(GatewayCatalog::file(), path);
  EXPECT_EQ(octalMode(path), "600");
  const QJsonObject file = QJsonDocument::fromJson(testenv::readFile(path)).object();
  EXPECT_EQ(file.value("schema"), 1);
  const QJsonObject entries = file.value("entries").toObject();
  ASSERT_EQ(entries.keys(), QStringList{sha256sum(server.baseUrl())});
  EXPECT_EQ(entries.begin()->toObject().value("baseURL"), server.baseUrl());
  EXPECT_EQ(entries.begin()->toObject().value("fetchedAt"), IsoDate::format(now));

  // A later run over the same home serves the day-old-at-most entry without asking.
  GatewayCatalog restarted(options());
  restarted.refreshIfNeeded(server.baseUrl(), "k");
  EXPECT_EQ(restarted.state(server.baseUrl()), State::ready(GatewayCatalog::Source::cache));
  EXPECT_EQ(ids(restarted.models(server.baseUrl())), ids(expected));
  EXPECT_EQ(server.requests().size(), 2);
}

// The user part of a typed URL is neither sent nor kept: the list is the plain URL's, and the
// file names the gateway without it.
TEST_F(GatewayCatalogTest, AUrlsCredentialsNeverReachTheFile) {
  QFile::remove(GatewayCatalog::file());
  const QString typed = server.baseUrl().replace("http://", "http://user:secret@") + "/v1";
  GatewayCatalog catalog(options());
  catalog.refreshNow(typed, "k");
  ASSERT_TRUE(settles(catalog, typed));
  EXPECT_EQ(catalog.state(server.baseUrl()), State::ready(GatewayCatalog::Source::network));
  EXPECT_EQ(catalog.models(server.baseUrl()).size(), 3);
  for (const auto& request : server.requests()) EXPECT_EQ(request.headers.value("authorization"), "Bearer k");

  const QByteArray written = testenv::readFile(GatewayCatalog::file());
  EXPECT_FALSE(written.contains("secret")) << written.constData();
  EXPECT_FALSE(written.contains("user")) << written.constData();
  const auto entries = GatewayModelCache::decode(written);
  ASSERT_TRUE(entries);
  ASSERT_EQ(entries->keys(), QStringList{sha256sum(server.baseUrl())});
  EXPECT_EQ(entries->first().baseURL, server.baseUrl());
}

// A file an older version wrote under the URL with its credentials still serves its list, and
// the next write keeps it without them.
TEST_F(GatewayCatalogTest, AnOldEntryUnderACredentialedUrlIsReadAndRewrittenWithoutThem) {
  const QString typed = server.baseUrl().replace("http://", "http://user:secret@");
  GatewayModelCache::Entries old;
  old.insert(GatewayCatalog::hash(typed), {typed, now.addSecs(-60), {model("cached")}});
  old.insert(GatewayCatalog::hash("http://other:pw@127.0.0.1:9"), {"http://other:pw@127.0.0.1:9", now, {model("x")}});
  ASSERT_TRUE(testenv::writeFile(GatewayCatalog::file(), GatewayModelCache::encode(old)));

  GatewayCatalog catalog(options());
  catalog.refreshIfNeeded(typed, "k");
  EXPECT_EQ(catalog.state(typed), State::ready(GatewayCatalog::Source::cache));
  EXPECT_EQ(catalog.models(server.baseUrl()), QList<Model>{model("cached")});
  EXPECT_TRUE(server.requests().isEmpty());

  catalog.refreshNow(typed, "k");
  ASSERT_TRUE(settles(catalog, typed));
  const QByteArray written = testenv::readFile(GatewayCatalog::file());
  EXPECT_FALSE(written.contains("secret") || written.contains("pw@")) << written.constData();
  const auto entries = GatewayModelCache::decode(written);
  ASSERT_TRUE(entries);
  EXPECT_EQ(entries->size(), 2);
  EXPECT_EQ(entries->value(GatewayCatalog::hash("http://127.0.0.1:9")).models, QList<Model>{model("x")});
}

TEST_F(GatewayCatalogTest, AnEmptyKeySendsTheSchemeWordAndItsSpace) {
  RawHttpServer raw;
  GatewayCatalog catalog(options());
  catalog.refreshNow(raw.baseUrl(), "");
  ASSERT_TRUE(settles(catalog, raw.baseUrl()));
  ASSERT_EQ(raw.requests.size(), 1);
  EXPECT_TRUE(raw.requests[0].contains("\r\nAuthorization: Bearer \r\n")) << raw.requests[0].constData();
  EXPECT_EQ(catalog.state(raw.baseUrl()), State::unauthorized());
}

TEST_F(GatewayCatalogTest, TwoRequestsInOneTurnStartOneFetch) {
  GatewayCatalog catalog(options());
  catalog.refreshNow(server.baseUrl(), "k");
  catalog.refreshNow(server.baseUrl() + "/v1", "other");
  catalog.refreshIfNeeded(server.baseUrl() + "/", "k");
  ASSERT_TRUE(settles(catalog, server.baseUrl()));
  EXPECT_EQ(paths(), (QStringList{"GET /v1/models", "GET /v1/model/info"}));
}

TEST_F(GatewayCatalogTest, UnauthorizedKeepsTheListAndLeavesTheFileAlone) {
  GatewayCatalog catalog(options());
  catalog.refreshNow(server.baseUrl(), "k");
  ASSERT_TRUE(settles(catalog, server.baseUrl()));
  QFile file(GatewayCatalog::file());
  ASSERT_TRUE(file.open(QIODevice::ReadWrite));
  const QDateTime old = QDateTime::currentDateTimeUtc().addDays(-2);
  ASSERT_TRUE(file.setFileTime(old, QFileDevice::FileModificationTime));
  file.close();
  const QByteArray before = testenv::readFile(GatewayCatalog::file());

  modelsAnswer = answer(401);
  catalog.refreshNow(server.baseUrl(), "revoked");
  ASSERT_TRUE(settles(catalog, server.baseUrl()));
  EXPECT_EQ(catalog.state(server.baseUrl()), State::unauthorized());
  EXPECT_EQ(catalog.models(server.baseUrl()).size(), 3);
  EXPECT_EQ(QFileInfo(GatewayCatalog::file()).lastModified().toSecsSinceEpoch(), old.toSecsSinceEpoch());
  EXPECT_EQ(testenv::readFile(GatewayCatalog::file()), before);
}

// A refused key is not a resting state: the next fetch's answer replaces it, whether or not a
// list is held (one held and cached comes back through the fallback as ready(cache)).
TEST_F(GatewayCatalogTest, AfterARefusedKeyTheNextAnswerMovesTheState) {
  struct Case {
    bool listHeldFirst;
    LoopbackHttpServer::Response later;
    State expected;
  };
  const Case cases[] = {{false, answer(404), State::unsupported(404)},
                        {false, answer(500), State::failed("HTTP 500")},
                        {false, answer(200, kListing), State::ready(GatewayCatalog::Source::network)},
                        {true, answer(404), State::ready(GatewayCatalog::Source::cache)},
                        {true, answer(500), State::ready(GatewayCatalog::Source::cache)}};
  for (const Case& c : cases) {
    QFile::remove(GatewayCatalog::file());
    GatewayCatalog catalog(options());
    if (c.listHeldFirst) {
      modelsAnswer = answer(200, kListing);
      catalog.refreshNow(server.baseUrl(), "k");
      ASSERT_TRUE(settles(catalog, server.baseUrl()));
    }
    modelsAnswer = answer(401);
    catalog.refreshNow(server.baseUrl(), "revoked");
    ASSERT_TRUE(settles(catalog, server.baseUrl()));
    ASSERT_EQ(catalog.state(server.baseUrl()), State::unauthorized());
    int told = 0;
    QObject::connect(&catalog, &GatewayCatalog::estadosChanged, &catalog, [&] { ++told; });
    modelsAnswer = c.later;
    catalog.refreshNow(server.baseUrl(), "k");
    ASSERT_TRUE(settles(catalog, server.baseUrl()));
    EXPECT_EQ(catalog.state(server.baseUrl()), c.expected) << catalog.state(server.baseUrl()).describe().toStdString();
    EXPECT_GE(told, 2) << "loading, then the ended state";
    EXPECT_EQ(catalog.models(server.baseUrl()).size(), c.listHeldFirst || c.later.status == 200 ? 3 : 0);
  }
}

TEST_F(GatewayCatalogTest, AServerErrorServesAnOldEntryWithItsOldTime) {
  const QDateTime threeDaysAgo = now.addDays(-3);
  writeCache(server.baseUrl(), threeDaysAgo, {model("cached")});
  modelsAnswer = answer(500);
  GatewayCatalog catalog(options());
  catalog.refreshIfNeeded(server.baseUrl(), "k");  // too old to load: fetches
  ASSERT_TRUE(settles(catalog, server.baseUrl()));
  EXPECT_EQ(catalog.state(server.baseUrl()), State::ready(GatewayCatalog::Source::cache));
  EXPECT_EQ(catalog.models(server.baseUrl()), QList<Model>{model("cached")});
  EXPECT_EQ(catalog.fetchedAt(server.baseUrl()), threeDaysAgo);
  // The old time makes the next call ask the network again.
  catalog.refreshIfNeeded(server.baseUrl(), "k");
  ASSERT_TRUE(settles(catalog, server.baseUrl()));
  EXPECT_EQ(paths(), (QStringList{"GET /v1/models", "GET /v1/models"}));
}

TEST_F(GatewayCatalogTest, FailuresBecomeStates) {
  struct Case {
    LoopbackHttpServer::Response listing;
    State expected;
  };
  const Case cases[] = {{answer(404), State::unsupported(404)},
                        {answer(405), State::unsupported(405)},
                        {answer(403), State::unauthorized()},
                        {answer(500), State::failed("HTTP 500")},
                        {answer(200, "<html>"), State::failed("malformed")}};
  for (const Case& c : cases) {
    GatewayCatalog catalog(options());
    modelsAnswer = c.listing;
    catalog.refreshNow(server.baseUrl(), "k");
    ASSERT_TRUE(settles(catalog, server.baseUrl()));
    EXPECT_EQ(catalog.state(server.baseUrl()), c.expected) << catalog.state(server.baseUrl()).describe().toStdString();
    EXPECT_TRUE(catalog.models(server.baseUrl()).isEmpty());
  }
}

TEST_F(GatewayCatalogTest, AFailedInformationListingLeavesThePlainList) {
  infoAnswer = answer(404);
  GatewayCatalog catalog(options());
  catalog.refreshNow(server.baseUrl(), "k");
  ASSERT_TRUE(settles(catalog, server.baseUrl()));
  EXPECT_EQ(catalog.state(server.baseUrl()), State::ready(GatewayCatalog::Source::network));
  EXPECT_EQ(catalog.models(server.baseUrl()).first(), model("alpha"));
}

TEST_F(GatewayCatalogTest, AStalledServerFailsAtTheDeadlineWithoutFallingBack) {
  writeCache(server.baseUrl(), now.addDays(-3), {model("cached")});
  modelsAnswer = answer(200, kListing, 600000);
  GatewayCatalog catalog(options(std::chrono::milliseconds(800)));
  QElapsedTimer clock;
  clock.start();
  catalog.refreshNow(server.baseUrl(), "k");
  ASSERT_TRUE(settles(catalog, server.baseUrl()));
  EXPECT_LT(clock.elapsed(), 10000);
  const State ended = catalog.state(server.baseUrl());
  EXPECT_EQ(ended.kind, State::Kind::failed);
  EXPECT_TRUE(ended.text.contains("timed out")) << ended.text.toStdString();
  EXPECT_TRUE(catalog.models(server.baseUrl()).isEmpty());
  EXPECT_TRUE(testenv::readFile(DebugLog::logFile()).contains("erro="));
  // The request cut at its deadline hangs up on the server rather than leaving it waiting.
  EXPECT_TRUE(testenv::waitUntil([&] { return server.openConnections() == 0; }));
}

TEST_F(GatewayCatalogTest, ABodyOverTheCapIsATransportFailure) {
  GatewayCatalog::Options small = options();
  small.limits.maxBody = 64;
  GatewayCatalog catalog(small);
  catalog.refreshNow(server.baseUrl(), "k");
  ASSERT_TRUE(settles(catalog, server.baseUrl()));
  EXPECT_EQ(catalog.state(server.baseUrl()), State::failed("response too large"));
}

TEST_F(GatewayCatalogTest, AnEmptyListIsKeptButNeverServedFromDisk) {
  modelsAnswer = answer(200, R"({"data": []})");
  GatewayCatalog catalog(options());
  catalog.refreshNow(server.baseUrl(), "k");
  ASSERT_TRUE(settles(catalog, server.baseUrl()));
  EXPECT_EQ(catalog.state(server.baseUrl()), State::ready(GatewayCatalog::Source::network));
  const auto entries = GatewayModelCache::decode(testenv::readFile(GatewayCatalog::file()));
  ASSERT_TRUE(entries);
  EXPECT_TRUE(entries->value(GatewayCatalog::hash(server.baseUrl())).models.isEmpty());
  GatewayCatalog restarted(options());
  restarted.refreshIfNeeded(server.baseUrl(), "k");
  EXPECT_EQ(restarted.state(server.baseUrl()), State::loading());
  ASSERT_TRUE(settles(restarted, server.baseUrl()));
  EXPECT_EQ(server.requests().size(), 4);
}

TEST_F(GatewayCatalogTest, AFileOfAnotherSchemaIsIgnoredAndRewrittenWithTheOneEntry) {
  ASSERT_TRUE(testenv::writeFile(GatewayCatalog::file(),
                                 json(R"({"schema": 2, "entries": {"other": {"baseURL": "x", "fetchedAt":
                                   "2026-01-01T00:00:00Z", "models": [{"id": "m"}]}}})")));
  GatewayCatalog catalog(options());
  catalog.refreshIfNeeded(server.baseUrl(), "k");
  ASSERT_TRUE(settles(catalog, server.baseUrl()));
  const auto entries = GatewayModelCache::decode(testenv::readFile(GatewayCatalog::file()));
  ASSERT_TRUE(entries);
  EXPECT_EQ(entries->keys(), QStringList{GatewayCatalog::hash(server.baseUrl())});
}

TEST_F(GatewayCatalogTest, AFetchTimeInTheFutureIsFresh) {
  writeCache(server.baseUrl(), now.addSecs(3600), {model("ahead")});
  GatewayCatalog catalog(options());
  catalog.refreshIfNeeded(server.baseUrl(), "k");
  EXPECT_EQ(catalog.state(server.baseUrl()), State::ready(GatewayCatalog::Source::cache));
  EXPECT_TRUE(server.requests().isEmpty());
}

TEST_F(GatewayCatalogTest, PlainHttpToAnotherMachineIsRefusedAtOnce) {
  GatewayCatalog catalog(options());
  const QString remote = "http://192.0.2.1:9/";
  QElapsedTimer clock;
  clock.start();
  catalog.refreshNow(remote, "secret");
  ASSERT_TRUE(settles(catalog, remote));
  EXPECT_LT(clock.elapsed(), 2000);
  EXPECT_EQ(catalog.state(remote), State::failed(NetworkAccess::kPlainHttpRefused));
  // An unusable base URL does nothing at all.
  catalog.refreshNow("ftp://host", "k");
  EXPECT_EQ(catalog.state("ftp://host"), State::idle());
}

}  // namespace
