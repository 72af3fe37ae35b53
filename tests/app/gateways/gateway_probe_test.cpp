#include "gateways/gateway_probe.h"

#include <gtest/gtest.h>

#include <QJsonObject>

#include "gateway_http_fixture.h"
#include "kit/network/network_access.h"

namespace {

using GatewayProbe::MessageResult;
using GatewayProbe::Reach;
using Kind = MessageResult::Kind;

std::optional<Reach> reachOf(const QString& base, const QString& key) {
  QObject context;
  return awaitAnswer<Reach>([&](auto done) { GatewayProbe::reach(base, key, &context, done); });
}

std::optional<MessageResult> messageOf(const QString& base, const QString& key, const QString& model) {
  QObject context;
  return awaitAnswer<MessageResult>([&](auto done) { GatewayProbe::message(base, key, model, &context, done); });
}

TEST(GatewayProbeReading, MessagesRepliesByStatusAndContent) {
  struct Case {
    int status;
    const char* body;
    MessageResult expected;
  };
  const Case cases[] = {
      {200, R"({"type": "message", "content": [{"type": "text", "text": "t"}, {"type": "tool_use", "id": "x"}]})",
       MessageResult::of(Kind::toolUsed)},
      {200, R"({"content": [{"type": "text", "text": "t"}], "stop_reason": "end_turn"})", MessageResult::of(Kind::noTools)},
      {201, R"({"content": [{"type": "text"}], "stop_reason": "max_tokens"})", MessageResult::of(Kind::inconclusive)},
      {200, R"({"type": "message"})", MessageResult::of(Kind::noTools)},
      {200, R"({"type": "message", "content": "text", "stop_reason": "max_tokens"})", MessageResult::of(Kind::inconclusive)},
      {200, R"({"content": [1, {"type": "tool_use"}]})", MessageResult::of(Kind::noTools)},
      {200, R"([{"type": "message"}])", MessageResult::of(Kind::notAMessage)},
      {200, R"({"type": "error"})", MessageResult::of(Kind::notAMessage)},
      {299, "ok", MessageResult::of(Kind::notAMessage)},
      {401, "", MessageResult::of(Kind::rejected)},
      {403, R"({"content": []})", MessageResult::of(Kind::rejected)},
      {404, "", MessageResult::of(Kind::noRoute)},
      {429, "", MessageResult::status(429)},
      {0, "", MessageResult::status(0)},
  };
  for (const Case& c : cases)
    EXPECT_EQ(GatewayProbe::reading(c.status, json(c.body)), c.expected) << c.status << " " << c.body;
}

TEST(GatewayProbeMessage, SendsTheToolOfferExactly) {
  LoopbackHttpServer server([](const LoopbackHttpServer::Request&) {
    return answer(200, R"({"type": "message", "content": [{"type": "tool_use", "name": "get_time"}]})");
  });
  const auto result = messageOf(server.baseUrl() + "/v1/", " key\n", "gw-model");
  EXPECT_EQ(result, MessageResult::of(Kind::toolUsed));
  ASSERT_EQ(server.requests().size(), 1);
  const auto& request = server.requests()[0];
  EXPECT_EQ(request.method, "POST");
  EXPECT_EQ(request.path, "/v1/messages");
  EXPECT_EQ(request.headers.value("authorization"), "Bearer key");
  EXPECT_EQ(request.headers.value("anthropic-version"), "2023-06-01");
  EXPECT_EQ(request.headers.value("content-type"), "application/json");
  const QJsonObject expected = QJsonDocument::fromJson(R"({
    "model": "gw-model", "max_tokens": 128,
    "tools": [{"name": "get_time",
               "description": "Get the current time. Call this whenever the user asks what time it is.",
               "input_schema": {"type": "object", "properties": {}}}],
    "messages": [{"role": "user", "content": "What time is it? Use the tool."}]})").object();
  EXPECT_EQ(QJsonDocument::fromJson(request.body).object(), expected);
}

TEST(GatewayProbeMessage, StatusesAndTransportFailures) {
  int status = 404;
  LoopbackHttpServer server([&](const LoopbackHttpServer::Request&) { return answer(status); });
  EXPECT_EQ(messageOf(server.baseUrl(), "k", "m"), MessageResult::of(Kind::noRoute));
  status = 503;
  EXPECT_EQ(messageOf(server.baseUrl(), "k", "m"), MessageResult::status(503));
  EXPECT_EQ(messageOf("not a url", "k", "m"), MessageResult::unreachable("url"));
  QTcpServer closed;
  closed.listen(QHostAddress::LocalHost, 0);
  const QString gone = QStringLiteral("http://127.0.0.1:%1").arg(closed.serverPort());
  closed.close();
  const auto refused = messageOf(gone, "k", "m");
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->kind(), Kind::unreachable);
  EXPECT_FALSE(refused->reason().isEmpty());
}

TEST(GatewayProbeReach, ReadsStatusKeyAndModelCount) {
  struct Case {
    int status;
    const char* body;
    Reach expected;
  };
  const Case cases[] = {
      {200, R"({"data": [{"id": "a"}, {"id": "b"}]})", {true, true, 2, std::nullopt}},
      {200, R"({"models": ["a"]})", {true, true, std::nullopt, std::nullopt}},
      {401, R"({"data": []})", {true, false, std::nullopt, std::nullopt}},
      {403, "", {true, false, std::nullopt, std::nullopt}},
      {404, "", {true, std::nullopt, std::nullopt, std::nullopt}},
      {500, R"({"data": []})", {true, std::nullopt, std::nullopt, std::nullopt}},
  };
  for (const Case& c : cases) {
    LoopbackHttpServer server([&](const LoopbackHttpServer::Request&) { return answer(c.status, json(c.body)); });
    EXPECT_EQ(reachOf(server.baseUrl(), "k"), c.expected) << c.status << " " << c.body;
    ASSERT_EQ(server.requests().size(), 1);
    EXPECT_EQ(server.requests()[0].path, "/v1/models");
    EXPECT_EQ(server.requests()[0].headers.value("authorization"), "Bearer k");
  }
}

// A listing over the body cap came from a gateway that answered: reachable, with no verdict on the
// key and no count; nothing at all answering stays unreachable.
TEST(GatewayProbeReach, AListingOverTheBodyCapIsReachableWithoutAVerdict) {
  LoopbackHttpServer server([](const LoopbackHttpServer::Request&) {
    return answer(200, "{\"data\": [" + QByteArray(64 * 1024, ' ') + "]}");
  });
  QObject context;
  GatewayProbe::Limits limits;
  limits.maxBody = 16 * 1024;
  const auto reach = awaitAnswer<Reach>([&](auto done) { GatewayProbe::reach(server.baseUrl(), "k", &context, done, limits); });
  EXPECT_EQ(reach, (Reach{true, std::nullopt, std::nullopt, std::nullopt}));
  quint16 closedPort = 0;
  {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    closedPort = probe.serverPort();
  }
  const auto nobody = reachOf(QStringLiteral("http://127.0.0.1:%1").arg(closedPort), "k");
  ASSERT_TRUE(nobody);
  EXPECT_FALSE(nobody->reachable);
}

TEST(GatewayProbeReach, ReportsTheNormalisedBaseOnlyWhenItDiffers) {
  LoopbackHttpServer server([](const LoopbackHttpServer::Request&) { return answer(200, R"({"data": []})"); });
  const auto typed = reachOf(" " + server.baseUrl() + "/v1/ ", "k");
  ASSERT_TRUE(typed);
  EXPECT_EQ(typed->normalizedFrom, server.baseUrl());
  EXPECT_EQ(typed->modelCount, 0);
  EXPECT_EQ(reachOf(" " + server.baseUrl() + "\n", "k")->normalizedFrom, std::nullopt);
  ASSERT_EQ(server.requests().size(), 2);
  EXPECT_EQ(server.requests()[0].path, "/v1/models");
  EXPECT_EQ(reachOf("no scheme", "k"), Reach{});
}

TEST(GatewayProbeRefusal, PlainHttpToAnotherMachineGetsNoRequest) {
  const QString remote = "http://192.0.2.1:9/";
  QElapsedTimer clock;
  clock.start();
  const auto reached = reachOf(remote, "secret");
  const auto messaged = messageOf(remote, "secret", "m");
  EXPECT_LT(clock.elapsed(), 2000);
  ASSERT_TRUE(reached);
  EXPECT_FALSE(reached->reachable);
  EXPECT_EQ(messaged, MessageResult::unreachable(NetworkAccess::kPlainHttpRefused));
}

TEST(GatewayProbeRefusal, OnlyHttpsOrThisMachineMayCarryAKey) {
  const std::pair<const char*, bool> cases[] = {
      {"https://gateway.example", true},  {"http://localhost:4000", true}, {"http://LOCALHOST", true},
      {"http://127.0.0.1", true},         {"http://127.9.8.7:1", true},    {"http://[::1]:8080", true},
      {"http://192.0.2.1:9", false},      {"http://10.0.0.2", false},      {"http://localhost.evil.example", false},
      {"http://[::2]", false},            {"ftp://127.0.0.1", false},      {"https://", false},
  };
  for (const auto& [url, allowed] : cases) EXPECT_EQ(NetworkAccess::allowsSecrets(QUrl(url)), allowed) << url;
}

TEST(GatewayProbeContext, AGoneContextNeverHearsTheAnswer) {
  LoopbackHttpServer server([](const LoopbackHttpServer::Request&) { return answer(200, R"({"data": []})", 300); });
  bool called = false;
  {
    QObject context;
    GatewayProbe::reach(server.baseUrl(), "k", &context, [&](const Reach&) { called = true; });
    testenv::waitUntil([&] { return !server.requests().isEmpty(); });
  }
  testenv::waitUntil([] { return false; }, std::chrono::milliseconds(600));
  EXPECT_FALSE(called);
}

}  // namespace
