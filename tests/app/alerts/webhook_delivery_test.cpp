// Webhook batches against a real HTTP server on loopback: the exact requests per provider, the
// order and counts of a batch, the debug log's fields, the deadline and the answer cap, masking,
// and the Telegram chat lookup.
#include "alerts/alert_channels.h"

#include <gtest/gtest.h>

#include <memory>

#include <QJsonDocument>
#include <QJsonObject>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QSettings>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include "kit/debug_log.h"
#include "support/loopback_http_server.h"
#include "support/network_settle.h"
#include "support/test_env.h"
#include "vault/env_redactor.h"

namespace {

using Response = LoopbackHttpServer::Response;
using Request = LoopbackHttpServer::Request;

struct Counts {
  bool done = false;
  int successes = -1;
  int targets = -1;
};

class WebhookDeliveryTest : public ::testing::Test {
 protected:
  void SetUp() override { QSettings().setValue(AlertChannels::kTelegramBaseKey, server.baseUrl()); }
  void TearDown() override {
    // A cut request leaves Qt's connection objects until the server sees the close.
    EXPECT_TRUE(testenv::waitUntil([&] { return server.openConnections() == 0; }));
    EXPECT_TRUE(networktest::settleReplies());
    EnvRedactor::updateSecrets({});
  }
  Counts send(const QList<WebhookConfig>& targets, const QString& message,
              std::chrono::milliseconds deadline = AlertChannels::kRequestDeadline) {
    auto counts = std::make_shared<Counts>();
    int calls = 0;
    AlertChannels::sendWebhooks(targets, message, [counts, &calls](int ok, int all) {
      ++calls;
      *counts = {true, ok, all};
    }, deadline);
    EXPECT_FALSE(counts->done);  // returns at once
    EXPECT_TRUE(testenv::waitUntil([&] { return counts->done; }, std::chrono::seconds(60)));
    EXPECT_EQ(calls, 1);
    return *counts;
  }
  WebhookConfig target(AlertProvider provider, const QString& path, std::optional<QString> chat = std::nullopt,
                       std::optional<TeamsPayloadStyle> style = std::nullopt) {
    return {provider, server.baseUrl() + path, chat, style};
  }
  static QString log() { return QString::fromUtf8(testenv::readFile(DebugLog::logFile())); }
  static QJsonObject json(const QByteArray& body) { return QJsonDocument::fromJson(body).object(); }

  LoopbackHttpServer server{[](const Request&) { return Response{200, {}, "ok"}; }};
};

// A server that answers every connection with `reply` and closes it; with `trickle`, one byte
// every 100 ms instead.
class RawReplyServer {
 public:
  explicit RawReplyServer(QByteArray reply, bool trickle = false) : reply_(std::move(reply)), trickle_(trickle) {
    server_.listen(QHostAddress::LocalHost);
    QObject::connect(&server_, &QTcpServer::newConnection, [this] {
      while (QTcpSocket* socket = server_.nextPendingConnection()) {
        // The answer goes out once the whole request is in: closing with request bytes still
        // unread would make the kernel reset the connection, and the client could lose the answer.
        auto received = std::make_shared<QByteArray>();
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, received] {
          received->append(socket->readAll());
          if (!wholeRequest(*received)) return;
          if (trickle_) return dribble(socket, 0);
          socket->write(reply_);
          socket->disconnectFromHost();
        });
        QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
      }
    });
  }
  QString url() const { return QString("http://127.0.0.1:%1/topic").arg(server_.serverPort()); }

 private:
  // The headers and as many body bytes as their Content-Length names.
  static bool wholeRequest(const QByteArray& bytes) {
    const qsizetype end = bytes.indexOf("\r\n\r\n");
    if (end < 0) return false;
    qsizetype length = 0;
    for (const QByteArray& line : bytes.left(end).split('\n'))
      if (line.toLower().startsWith("content-length:")) length = line.mid(15).trimmed().toLongLong();
    return bytes.size() >= end + 4 + length;
  }
  void dribble(QTcpSocket* socket, qsizetype at) {
    if (at >= reply_.size() || socket->state() != QAbstractSocket::ConnectedState) return;
    socket->write(reply_.mid(at, 1));
    QTimer::singleShot(100, socket, [this, socket, at] { dribble(socket, at + 1); });
  }

  QByteArray reply_;
  bool trickle_;
  QTcpServer server_;
};

TEST_F(WebhookDeliveryTest, EachProviderGetsItsExactRequest) {
  const QString message = "Window open\nagain";
  const auto sendUrl = AlertChannels::telegramSendURL("123456:AAF-tok-Zq8");
  ASSERT_EQ(sendUrl, server.baseUrl() + "/bot123456:AAF-tok-Zq8/sendMessage");
  const Counts counts = send({target(AlertProvider::ntfy, "/topic"), {AlertProvider::telegram, *sendUrl, "-1001", {}},
                              target(AlertProvider::teams, "/teams")},
                             message);
  EXPECT_EQ(counts.successes, 3);
  EXPECT_EQ(counts.targets, 3);
  const QList<Request>& got = server.requests();
  ASSERT_EQ(got.size(), 3);
  EXPECT_EQ(got[0].method, "POST");
  EXPECT_EQ(got[0].path, "/topic");
  EXPECT_EQ(got[0].body, message.toUtf8());
  EXPECT_EQ(got[0].headers.value("content-type"), "text/plain; charset=utf-8");
  EXPECT_EQ(got[1].path, "/bot123456:AAF-tok-Zq8/sendMessage");
  EXPECT_EQ(got[1].headers.value("content-type"), "application/json");
  EXPECT_EQ(json(got[1].body), (QJsonObject{{"chat_id", "-1001"}, {"text", message}}));
  EXPECT_TRUE(got[1].body.contains(R"("chat_id":"-1001")"));
  EXPECT_EQ(json(got[2].body), (QJsonObject{{"@type", "MessageCard"},
                                            {"@context", "http://schema.org/extensions"},
                                            {"summary", message},
                                            {"text", message}}));
}

TEST_F(WebhookDeliveryTest, TeamsBodiesByStyle) {
  const QJsonObject card{{"type", "AdaptiveCard"},
                         {"version", "1.4"},
                         {"$schema", "http://adaptivecards.io/schemas/adaptive-card.json"},
                         {"body", QJsonArray{QJsonObject{{"type", "TextBlock"}, {"text", "hi"}}}}};
  EXPECT_EQ(json(*AlertChannels::teamsPayloadBody(TeamsPayloadStyle::adaptiveCardDirect, "hi")), card);
  EXPECT_EQ(json(*AlertChannels::teamsPayloadBody(TeamsPayloadStyle::adaptiveCardWrapped, "hi")),
            (QJsonObject{{"type", "message"},
                         {"attachments", QJsonArray{QJsonObject{{"contentType", "application/vnd.microsoft.card.adaptive"},
                                                                {"content", card}}}}}));
  EXPECT_FALSE(AlertChannels::teamsPayloadBody(TeamsPayloadStyle::messageCard, "hi")->contains('\n'));
}

TEST_F(WebhookDeliveryTest, TargetsGoOutOneAfterAnotherAndAreCounted) {
  server.setHandler([](const Request& request) {
    if (request.path == "/two") return Response{500, {}, "no", 1000};
    if (request.path == "/none") return Response{204, {}, {}};
    return Response{200, {}, "ok"};
  });
  const Counts counts =
      send({target(AlertProvider::ntfy, "/one"), target(AlertProvider::ntfy, "/two"), target(AlertProvider::ntfy, "/none")}, "m");
  EXPECT_EQ(counts.successes, 2);
  EXPECT_EQ(counts.targets, 3);
  ASSERT_EQ(server.requests().size(), 3);
  EXPECT_EQ(server.requests()[2].path, "/none");  // after the held second answer

  const Counts empty = send({}, "m");
  EXPECT_EQ(empty.successes, 0);
  EXPECT_EQ(empty.targets, 0);
  EXPECT_EQ(server.requests().size(), 3);
}

TEST_F(WebhookDeliveryTest, TargetsThatCannotBeSentMakeNoRequest) {
  const QString base = server.baseUrl();
  const QList<WebhookConfig> unsendable{
      {AlertProvider::ntfy, "ftp://127.0.0.1/x", {}, {}},
      {AlertProvider::ntfy, "not a url at all", {}, {}},
      {AlertProvider::ntfy, " " + base + "/x", {}, {}},
      {AlertProvider::ntfy, "   ", {}, {}},
      {AlertProvider::telegram, base + "/botT/sendMessage", {}, {}},
      {AlertProvider::telegram, base + "/botT/sendMessage", QString("  "), {}},
      {AlertProvider::ntfy, "http://192.0.2.1/topic", {}, {}},  // plain http off this machine
  };
  for (const WebhookConfig& config : unsendable) {
    SCOPED_TRACE(config.url.toStdString());
    const Counts counts = send({config}, "m");
    EXPECT_EQ(counts.successes, 0);
    EXPECT_EQ(counts.targets, 1);
  }
  EXPECT_TRUE(server.requests().isEmpty());
  EXPECT_FALSE(AlertChannels::request(unsendable[0], "m").has_value());
  EXPECT_TRUE(AlertChannels::request({AlertProvider::ntfy, "HTTP://127.0.0.1:1/x", {}, {}}, "m").has_value());
  EXPECT_TRUE(AlertChannels::request({AlertProvider::ntfy, "Https://n.example/x", {}, {}}, "m").has_value());
  EXPECT_EQ(send({{AlertProvider::ntfy, "HTTP://" + base.mid(7) + "/caps", {}, {}}}, "m").successes, 1);
}

TEST_F(WebhookDeliveryTest, FailuresAreLoggedByProviderWithoutAddressOrToken) {
  server.setHandler([](const Request&) { return Response{404, {}, "missing"}; });
  const QString token = "987:SECRET-tok";
  const auto sendUrl = AlertChannels::telegramSendURL(token);
  EXPECT_EQ(send({{AlertProvider::telegram, *sendUrl, "5", {}}}, "m").successes, 0);
  EXPECT_TRUE(log().contains(R"(webhook_status provider="telegram" status="404")")) << log().toStdString();

  QTcpServer closed;  // a port that was just free, closed again
  ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
  const QString refusedUrl = QString("http://127.0.0.1:%1/topic-secret").arg(closed.serverPort());
  closed.close();
  EXPECT_EQ(send({{AlertProvider::ntfy, refusedUrl, {}, {}}}, "m").successes, 0);
  EXPECT_TRUE(log().contains(R"(webhook_failed provider="ntfy" error="ConnectionRefusedError")")) << log().toStdString();
  EXPECT_FALSE(log().contains("SECRET-tok"));
  EXPECT_FALSE(log().contains("topic-secret"));
}

TEST_F(WebhookDeliveryTest, EveryTextSentIsMaskedForVaultSecrets) {
  EnvRedactor::updateSecrets({"sk-live-4f9a8b7c6d"});
  send({target(AlertProvider::ntfy, "/t")}, "key sk-live-4f9a8b7c6d leaked");
  ASSERT_EQ(server.requests().size(), 1);
  EXPECT_EQ(server.requests()[0].body, QString("key •••• leaked").toUtf8());
}

TEST_F(WebhookDeliveryTest, SilentAndTricklingServersFailAtTheDeadline) {
  server.setHandler([](const Request& request) {
    if (request.path == "/huge") return Response{200, {}, QByteArray(4 * 1024 * 1024, 'x')};
    return Response{200, {}, "late", 30000};
  });
  const Counts silent = send({target(AlertProvider::ntfy, "/silent")}, "m", std::chrono::milliseconds(1500));
  EXPECT_EQ(silent.successes, 0);
  EXPECT_TRUE(log().contains(R"(webhook_failed provider="ntfy" error="TimeoutError")"));
  // A byte every 100 ms: each byte restarts a transfer timeout, never the deadline.
  RawReplyServer trickling("HTTP/1.1 200 OK\r\nContent-Length: 2000\r\n\r\n" + QByteArray(2000, 'x'), true);
  const Counts trickled = send({{AlertProvider::ntfy, trickling.url(), {}, {}}}, "m", std::chrono::milliseconds(1500));
  EXPECT_EQ(trickled.successes, 0);
  EXPECT_EQ(log().count("TimeoutError"), 2);
  const Counts huge = send({target(AlertProvider::ntfy, "/huge")}, "m");
  EXPECT_EQ(huge.successes, 0);
  EXPECT_TRUE(log().contains(R"(error="OperationCanceledError")"));
}

TEST_F(WebhookDeliveryTest, TheRealDeadlineIsTwelveSeconds) {
  server.setHandler([](const Request&) { return Response{200, {}, "late", 40000}; });
  QElapsedTimer clock;
  clock.start();
  const Counts counts = send({target(AlertProvider::ntfy, "/silent")}, "m");
  EXPECT_EQ(counts.successes, 0);
  // Qt's coarse timers may end up to 5 % early; load only makes the wait longer.
  EXPECT_GE(clock.elapsed(), 11000);
  EXPECT_LT(clock.elapsed(), 39000);
  EXPECT_TRUE(log().contains(R"(webhook_failed provider="ntfy" error="TimeoutError")"));
}

TEST_F(WebhookDeliveryTest, BrokenAnswersFailWithoutAHang) {
  struct Case {
    const char* name;
    QByteArray reply;
    int successes;
  };
  const QList<Case> cases{
      {"no status line", "\r\n\r\n", 0},
      {"garbage", "this is not HTTP at all\r\n\r\n", 0},
      {"closed mid-headers", "HTTP/1.1 200 OK\r\nContent-Le", 0},
      {"closed without a byte", "", 0},
      // Qt's parser copes with a 2 MiB header field; the answer counts by its status.
      {"oversized headers", "HTTP/1.1 204 No Content\r\nX-Big: " + QByteArray(2 * 1024 * 1024, 'a') + "\r\n\r\n", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RawReplyServer raw(c.reply);
    const Counts counts = send({{AlertProvider::ntfy, raw.url(), {}, {}}}, "m", std::chrono::milliseconds(20000));
    EXPECT_EQ(counts.successes, c.successes);
    EXPECT_EQ(counts.targets, 1);
  }
  // None of them was ended by the deadline: each was judged as soon as the server closed.
  EXPECT_FALSE(log().contains("TimeoutError")) << log().toStdString();
}

TEST(TelegramUpdates, TheMostRecentChatWinsWithoutACode) {
  const QList<std::pair<const char*, std::optional<QString>>> cases{
      {R"({"ok":true,"result":[{"update_id":5,"message":{"chat":{"id":1}}},{"update_id":7,"channel_post":{"chat":{"id":-100}}}]})", QString("-100")},
      {R"({"ok":true,"result":[{"update_id":7,"channel_post":{"chat":{"id":-100}}},{"update_id":5,"message":{"chat":{"id":1}}}]})", QString("-100")},
      {R"({"ok":true,"result":[{"update_id":1,"message":{"text":"x"},"edited_message":{"chat":{"id":9}}}]})", QString("9")},
      {R"({"ok":true,"result":[{"update_id":1,"message":{"chat":{"id":"abc"}}}]})", QString("abc")},
      {R"({"ok":true,"result":[{"update_id":1,"message":{"chat":{"id":""}}}]})", std::nullopt},
      {R"({"ok":true,"result":[{"update_id":1,"message":{"chat":{"id":1.5}}}]})", std::nullopt},
      {R"({"ok":true,"result":[{"update_id":1,"message":{"chat":{"id":true}}}]})", std::nullopt},
      {R"({"ok":true,"result":[{"update_id":1,"message":{"chat":{"id":-1e120}}}]})", std::nullopt},
      {R"({"ok":true,"result":[{"update_id":1e300,"message":{"chat":{"id":4}}},{"update_id":2,"message":{"chat":{"id":5}}}]})", QString("5")},
      {R"({"ok":true,"result":[{"update_id":3,"message":{"chat":{"id":1}}},{"update_id":3,"message":{"chat":{"id":2}}}]})", QString("2")},
      {R"({"ok":true,"result":[{"message":{"chat":{"id":1}}},{"message":{"chat":{"id":2}}}]})", QString("2")},
      {R"({"ok":true,"result":[{"update_id":2,"message":{"chat":{"id":1}}},{"message":{"chat":{"id":2}}}]})", QString("1")},
      {R"({"ok":false,"result":[{"update_id":1,"message":{"chat":{"id":1}}}]})", std::nullopt},
      {R"({"ok":true,"result":[]})", std::nullopt},
      {R"({"ok":true,"result":[1]})", std::nullopt},
      {R"({"ok":"true","result":[]})", std::nullopt},
      {R"([1,2])", std::nullopt},
      {"junk", std::nullopt},
  };
  for (const auto& [answer, chat] : cases) {
    SCOPED_TRACE(answer);
    EXPECT_EQ(AlertChannels::parseTelegramChatId(QByteArray(answer)), chat);
  }
}

TEST(TelegramUpdates, WithACodeOnlyTheChatThatSentItCounts) {
  const QByteArray answer =
      R"({"ok":true,"result":[{"update_id":4,"message":{"chat":{"id":111},"text":"link K7PQ2MZX"}},)"
      R"({"update_id":9,"message":{"chat":{"id":666},"text":"hello"}},)"
      R"({"update_id":10,"channel_post":{"chat":{"id":222},"caption":"photo"}}]})";
  EXPECT_EQ(AlertChannels::parseTelegramChatId(answer, QString("K7PQ2MZX")), QString("111"));
  EXPECT_EQ(AlertChannels::parseTelegramChatId(answer, QString("ZZZZ9999")), std::nullopt);
  EXPECT_EQ(AlertChannels::parseTelegramChatId(answer), QString("222"));
  const QString code = AlertChannels::makeLinkCode();
  EXPECT_GE(code.size(), 8);
  for (QChar c : code) EXPECT_FALSE(QString("01OILoil").contains(c)) << code.toStdString();
  EXPECT_NE(AlertChannels::makeLinkCode(), code);
}

TEST_F(WebhookDeliveryTest, TheChatLookupAsksTheBotsRecentUpdates) {
  struct Case {
    Response response;
    std::optional<QString> chat;
  };
  const QList<Case> cases{
      {{200, {}, R"({"ok":true,"result":[{"update_id":1,"message":{"chat":{"id":-42},"text":"CODE2345"}}]})"}, QString("-42")},
      {{500, {}, "boom"}, std::nullopt},
      {{200, {}, R"({"ok":false})"}, std::nullopt},
      {{200, {}, QByteArray(2 * 1024 * 1024, ' ')}, std::nullopt},
  };
  for (const Case& c : cases) {
    server.setHandler([&](const Request&) { return c.response; });
    std::optional<std::optional<QString>> got;
    AlertChannels::resolveTelegramChatId("https://x/bot55:tok/getMe", "CODE2345", [&](std::optional<QString> chat) { got = chat; });
    ASSERT_TRUE(testenv::waitUntil([&] { return got.has_value(); }));
    EXPECT_EQ(*got, c.chat);
  }
  ASSERT_FALSE(server.requests().isEmpty());
  EXPECT_EQ(server.requests()[0].method, "GET");
  EXPECT_EQ(server.requests()[0].path, "/bot55:tok/getUpdates?limit=20");
}

}  // namespace
