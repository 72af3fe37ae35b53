#include "platform/net/http_server.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <atomic>
#include <thread>

#include "support/raw_http_client.h"
#include "support/test_env.h"

namespace {

// A server whose handler answers from another thread, as the app's main thread does.
struct EchoServer {
  explicit EchoServer(HttpServer::Settings settings = {}) : server(handlers(), settings) {}

  HttpServer::Handlers handlers() {
    HttpServer::Handlers h;
    h.request = [this](const HttpRequest& request, HttpServer::Reply reply) {
      seen = request;
      std::thread([reply, request] {
        const QByteArray body = request.method + ' ' + request.path() + ' ' +
                                request.queryItem("q").value_or("-") + ' ' + request.header("x-two").value_or("-") +
                                ' ' + QByteArray::number(request.body.size());
        reply([body] { return HttpResponse{200, "text/plain", body}; });
      }).detach();
    };
    h.upgrade = [this](const HttpRequest& request) -> HttpServer::Upgrade {
      if (request.path() != "/feed") return {405, {}};
      HttpServer::Feed feed;
      feed.next = [this](HttpServer::Deliver deliver) {
        const int n = ++sent;
        deliver([n]() -> std::optional<QByteArray> {
          if (n > 3) return std::nullopt;
          return "message " + QByteArray::number(n);
        });
      };
      feed.ended = [this] { ++ended; };
      return {0, feed};
    };
    return h;
  }

  HttpServer server;
  HttpRequest seen;
  std::atomic<int> sent{0};
  std::atomic<int> ended{0};
};

TEST(HttpServer, AnswersFromAnotherThreadWithTheFixedHeaders) {
  EchoServer echo;
  ASSERT_TRUE(echo.server.listen("127.0.0.1", 0));
  const quint16 port = echo.server.port();
  ASSERT_NE(port, 0);
  const rawhttp::Answer answer = rawhttp::exchange(
      port, rawhttp::request("POST", "/a/b?x=1&q=hello%20there", "X-Two: one\r\nX-Two: two\r\n", "12345"));
  EXPECT_EQ(answer.status, 200);
  EXPECT_EQ(answer.body, "POST /a/b hello there one, two 5");
  EXPECT_EQ(answer.header("Referrer-Policy"), "no-referrer");
  EXPECT_EQ(answer.header("Cache-Control"), "no-store");
  EXPECT_EQ(answer.header("Content-Length"), QByteArray::number(answer.body.size()));
  EXPECT_FALSE(answer.header("Server"));
  EXPECT_EQ(echo.seen.remoteAddress, "127.0.0.1");
}

TEST(HttpServer, ListensOnlyOnItsAddressAndRefusesABodyOverTheLimit) {
  HttpServer::Settings settings;
  settings.bodyLimit = 64;
  EchoServer echo(settings);
  ASSERT_TRUE(echo.server.listen("127.0.0.1", 0));
  const quint16 port = echo.server.port();
  // Another loopback address reaches the same machine but not this listener.
  EXPECT_EQ(rawhttp::exchange(port, rawhttp::request("GET", "/"), "127.0.0.2").status, 0);
  EXPECT_EQ(rawhttp::exchange(port, rawhttp::request("POST", "/", {}, QByteArray(65, 'x'))).status, 413);
  EXPECT_EQ(rawhttp::exchange(port, "NOT HTTP AT ALL\r\n\r\n").status, 400);
  EXPECT_EQ(rawhttp::exchange(port, rawhttp::request("POST", "/", {}, QByteArray(64, 'x'))).status, 200);
}

TEST(HttpServer, ABoundPortIsReportedAsAnError) {
  EchoServer first;
  ASSERT_TRUE(first.server.listen("127.0.0.1", 0));
  EchoServer second;
  QString error;
  EXPECT_FALSE(second.server.listen("127.0.0.1", first.server.port(), &error));
  EXPECT_FALSE(error.isEmpty());
  EXPECT_FALSE(second.server.listening());
}

TEST(HttpServer, FeedSendsUntilItsProducerEndsAndIgnoresThePeer) {
  HttpServer::Settings settings;
  settings.pushInterval = std::chrono::milliseconds(50);
  EchoServer echo(settings);
  ASSERT_TRUE(echo.server.listen("127.0.0.1", 0));
  rawhttp::WebSocketPeer refused(QStringLiteral("ws://127.0.0.1:%1/other").arg(echo.server.port()));
  rawhttp::WebSocketPeer peer(QStringLiteral("ws://127.0.0.1:%1/feed").arg(echo.server.port()));
  ASSERT_TRUE(testenv::waitUntil([&] { return peer.saw("open"); }));
  peer.send("hello, server");  // read and dropped
  ASSERT_TRUE(testenv::waitUntil([&] { return peer.saw("closed"); }));
  QStringList texts;
  for (const QString& message : peer.messages()) texts.append(message.section(QLatin1Char(' '), 1));
  EXPECT_EQ(texts, (QStringList{"message 1", "message 2", "message 3"}));
  EXPECT_TRUE(testenv::waitUntil([&] { return echo.ended == 1; }));
  EXPECT_TRUE(testenv::waitUntil([&] { return refused.saw("refused 405"); }));
}

TEST(HttpServer, AFrameOverTheLimitEndsTheFeed) {
  HttpServer::Settings settings;
  settings.frameLimit = 1024;
  settings.pushInterval = std::chrono::seconds(30);
  EchoServer echo(settings);
  ASSERT_TRUE(echo.server.listen("127.0.0.1", 0));
  rawhttp::WebSocketPeer peer(QStringLiteral("ws://127.0.0.1:%1/feed").arg(echo.server.port()));
  ASSERT_TRUE(testenv::waitUntil([&] { return peer.messages().size() == 1; }));
  peer.send(QByteArray(1000, 'a'));
  peer.send(QByteArray(2000, 'b'));
  EXPECT_TRUE(testenv::waitUntil([&] { return peer.saw("closed"); }));
  EXPECT_TRUE(testenv::waitUntil([&] { return echo.ended == 1; }));
}

TEST(HttpServer, StopCutsOpenFeedsAndTheListenerAndDropsLateReplies) {
  HttpServer::Settings settings;
  settings.pushInterval = std::chrono::seconds(30);
  HttpServer::Reply parked;
  HttpServer::Handlers handlers;
  handlers.request = [&](const HttpRequest&, HttpServer::Reply reply) { parked = reply; };
  std::atomic<int> ended{0};
  handlers.upgrade = [&](const HttpRequest&) -> HttpServer::Upgrade {
    HttpServer::Feed feed;
    feed.next = [](HttpServer::Deliver deliver) { deliver([] { return std::optional<QByteArray>("x"); }); };
    feed.ended = [&] { ++ended; };
    return {0, feed};
  };
  HttpServer server(handlers, settings);
  ASSERT_TRUE(server.listen("127.0.0.1", 0));
  const quint16 port = server.port();
  rawhttp::WebSocketPeer peer(QStringLiteral("ws://127.0.0.1:%1/feed").arg(port));
  ASSERT_TRUE(testenv::waitUntil([&] { return peer.messages().size() == 1; }));
  auto waiting = std::async(std::launch::async, [port] { return rawhttp::exchangeBlocking("127.0.0.1", port, rawhttp::request("GET", "/")); });
  ASSERT_TRUE(testenv::waitUntil([&] { return bool(parked); }));
  server.stop();
  EXPECT_TRUE(testenv::waitUntil([&] { return peer.saw("closed"); }));
  EXPECT_EQ(rawhttp::parse(waiting.get()).status, 0);  // cut without an answer
  parked([] { return HttpResponse::empty(200); });      // dropped: the server is gone
  EXPECT_EQ(rawhttp::get(port, "/").status, 0);
  EXPECT_EQ(ended, 0);  // a cut feed is the stopper's to count
}

}  // namespace
