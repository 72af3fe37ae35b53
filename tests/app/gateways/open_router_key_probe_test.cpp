#include "gateways/open_router_key_probe.h"

#include <gtest/gtest.h>

#include <QSettings>

#include "gateway_http_fixture.h"
#include "gateways/open_router_vault.h"
#include "kit/localization_manager.h"

namespace {

using Failure = OpenRouterKeyProbe::Failure;
using Info = OpenRouterKeyInfo;

QString text(const char* key, const QStringList& arguments) {
  return localizedFormat(QString::fromUtf8(key), arguments);
}

TEST(OpenRouterKeySummary, VerdictsByRemainingCredit) {
  LocalizationManager::shared().setCurrentLanguage(UILanguage::english);
  struct Case {
    Info info;
    const char* key;
    QStringList arguments;
    bool warning;
  };
  const Case cases[] = {
      {{}, "OpenRouter Setup Test Ok", {"-"}, false},
      {{QString(""), std::nullopt, 3.0, std::nullopt}, "OpenRouter Setup Test Ok", {""}, false},
      {{QString("ci"), 10.0, 9.6, std::nullopt}, "OpenRouter Setup Test Low Credit", {"ci", "0.40"}, true},
      {{QString("ci"), 10.0, 9.9, 3.0}, "OpenRouter Setup Test Ok Credit", {"ci", "3.00"}, false},
      {{QString("ci"), 10.0, 12.0, std::nullopt}, "OpenRouter Setup Test Low Credit", {"ci", "0.00"}, true},
      {{std::nullopt, 25.0, std::nullopt, std::nullopt}, "OpenRouter Setup Test Ok Credit", {"-", "25.00"}, false},
      {{std::nullopt, std::nullopt, std::nullopt, 0.5}, "OpenRouter Setup Test Ok Credit", {"-", "0.50"}, false},
      {{std::nullopt, std::nullopt, std::nullopt, 0.49}, "OpenRouter Setup Test Low Credit", {"-", "0.49"}, true},
      {{std::nullopt, std::nullopt, std::nullopt, -2.0}, "OpenRouter Setup Test Low Credit", {"-", "0.00"}, true},
      {{std::nullopt, std::nullopt, std::nullopt, 1234.5}, "OpenRouter Setup Test Ok Credit", {"-", "1234.50"}, false},
  };
  for (const Case& c : cases) {
    const Info::Summary summary = c.info.summary();
    EXPECT_EQ(summary.text, text(c.key, c.arguments)) << c.key << " " << c.arguments.join(",").toStdString();
    EXPECT_EQ(summary.warning, c.warning) << summary.text.toStdString();
  }
  // The placeholders are in the table in both languages.
  for (UILanguage language : {UILanguage::english, UILanguage::portuguese}) {
    LocalizationManager::shared().setCurrentLanguage(language);
    const QString ok = Info{QString("ci"), 10.0, 1.0, std::nullopt}.summary().text;
    EXPECT_TRUE(ok.contains("ci") && ok.contains("9.00")) << ok.toStdString();
    EXPECT_NE(ok, "OpenRouter Setup Test Ok Credit");
  }
  LocalizationManager::shared().setCurrentLanguage(UILanguage::english);
}

TEST(OpenRouterKeyDecode, StrictAboutTheDataObject) {
  EXPECT_EQ(Info::decode(R"({"data": {}})"), Info{});
  EXPECT_EQ(Info::decode(R"({"data": {"label": "sk-or-v1-ab...", "limit": null, "usage": 1.25,
                                       "limit_remaining": null, "is_free_tier": false}})"),
            (Info{QString("sk-or-v1-ab..."), std::nullopt, 1.25, std::nullopt}));
  for (const char* bad : {"", "{}", R"({"data": null})", R"({"data": []})", R"({"data": {"limit": "10"}})",
                          R"({"data": {"label": 5}})", R"({"data": {"limit_remaining": true}})"})
    EXPECT_FALSE(Info::decode(bad)) << bad;
}

class OpenRouterKeyProbeTest : public ::testing::Test {
 protected:
  void SetUp() override { QSettings().setValue(OpenRouterVault::apiBaseURLKey, server.baseUrl() + "/api"); }

  std::optional<OpenRouterKeyProbe::Result> probe(const QString& key) {
    QObject context;
    return awaitAnswer<OpenRouterKeyProbe::Result>(
        [&](auto done) { OpenRouterKeyProbe::probe(key, &context, done); });
  }

  LoopbackHttpServer::Response reply = answer(200, R"({"data": {"label": "mine", "limit": 10, "usage": 2}})");
  LoopbackHttpServer server{[this](const LoopbackHttpServer::Request&) { return reply; }};
};

TEST_F(OpenRouterKeyProbeTest, AsksTheKeyEndpointWithTheTrimmedKey) {
  const auto result = probe("  sk-or-key\n");
  ASSERT_TRUE(result);
  EXPECT_EQ(std::get<Info>(*result), (Info{QString("mine"), 10.0, 2.0, std::nullopt}));
  ASSERT_EQ(server.requests().size(), 1);
  EXPECT_EQ(server.requests()[0].method, "GET");
  EXPECT_EQ(server.requests()[0].path, "/api/v1/key");
  EXPECT_EQ(server.requests()[0].headers.value("authorization"), "Bearer sk-or-key");
}

TEST_F(OpenRouterKeyProbeTest, StatusesBecomeFailures) {
  const std::pair<LoopbackHttpServer::Response, Failure> cases[] = {
      {answer(401, R"({"data": {}})"), {Failure::Kind::unauthorized, 0, {}}},
      {answer(403), {Failure::Kind::badStatus, 403, {}}},
      {answer(429), {Failure::Kind::badStatus, 429, {}}},
      {answer(500), {Failure::Kind::badStatus, 500, {}}},
      {answer(204), {Failure::Kind::malformed, 0, {}}},
      {answer(200, R"({"label": "x"})"), {Failure::Kind::malformed, 0, {}}},
  };
  for (const auto& [response, failure] : cases) {
    reply = response;
    const auto result = probe("k");
    ASSERT_TRUE(result);
    ASSERT_TRUE(std::holds_alternative<Failure>(*result)) << response.status;
    EXPECT_EQ(std::get<Failure>(*result), failure) << response.status;
  }
}

TEST_F(OpenRouterKeyProbeTest, TransportErrorsAndRefusedSettingsCarryTheirText) {
  QSettings().setValue(OpenRouterVault::apiBaseURLKey, "http://192.0.2.1:9/api");
  const auto refused = probe("k");
  ASSERT_TRUE(refused);
  EXPECT_EQ(std::get<Failure>(*refused), (Failure{Failure::Kind::transport, 0, "plain HTTP is only for gateways on this machine"}));
  EXPECT_TRUE(server.requests().isEmpty());
}

}  // namespace
