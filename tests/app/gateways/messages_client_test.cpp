#include "gateways/messages_client.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>
#include <QRegularExpression>
#include <QTcpServer>

#include "support/loopback_http_server.h"
#include "kit/debug_log.h"
#include "kit/localization_manager.h"
#include "support/test_env.h"
#include "gateways/keychain_consent.h"
#include "usage/usage_advisor_instructions.h"

namespace {

using MessagesClient::Outcome;
using Response = LoopbackHttpServer::Response;

Response reply(int status, QByteArray body = {}, QMap<QByteArray, QByteArray> headers = {}) {
  Response response;
  response.status = status;
  response.body = std::move(body);
  response.headers = std::move(headers);
  return response;
}

const QString kToken = QStringLiteral("sk-ant-oat01-test-token");

const QString kInstructions = QStringLiteral(
    "You answer questions about a region of the user's screen, captured by gesture -- either as OCR "
    "text or as an image. Be CONCISE and direct: get to the point, no preambles (\"Sure!\", \"Of "
    "course...\"), no restating the question, no padding. Use markdown where it helps (lists, code "
    "blocks, bold). Only give long, detailed answers when the user explicitly asks for more detail, a "
    "deeper explanation, or a step-by-step.\n\nWrite your entire answer in ");

QByteArray textReply(const QStringList& texts) {
  QJsonArray content;
  for (const QString& text : texts) content.append(QJsonObject{{"type", "text"}, {"text", text}});
  return QJsonDocument(QJsonObject{{"content", content}}).toJson();
}

QByteArray apiError(const QString& message) {
  return QJsonDocument(QJsonObject{{"type", "error"},
                                   {"error", QJsonObject{{"type", "invalid_request_error"}, {"message", message}}}})
      .toJson();
}

class MessagesClientTest : public ::testing::Test {
 protected:
  void SetUp() override {
    KeychainConsent::store(KeychainConsent::Decision::granted);
    writeCredentials(R"({"claudeAiOauth": {"accessToken": ")" + kToken.toUtf8() + R"(", "expiresAt": 1}})");
    QSettings().setValue(MessagesClient::baseURLKey, server.baseUrl());
    LocalizationManager::shared().setCurrentLanguage(UILanguage::english);
  }
  void TearDown() override {
    LocalizationManager::shared().setCurrentLanguage(UILanguage::english);
  }

  static void writeCredentials(const QByteArray& json) {
    QDir().mkpath(testenv::home() + "/.claude");
    QFile file(testenv::home() + "/.claude/.credentials.json");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(json);
  }

  static std::optional<Outcome> wait(std::optional<Outcome>& slot) {
    testenv::waitUntil([&] { return slot.has_value(); }, std::chrono::seconds(15));
    return slot;
  }

  Outcome send(const QString& prompt, const std::optional<QString>& image = std::nullopt,
               const std::optional<QString>& screen = std::nullopt, const QJsonArray& history = {},
               std::chrono::milliseconds timeout = MessagesClient::sendTimeout) {
    std::optional<Outcome> outcome;
    MessagesClient::send("claude-haiku-4-5", prompt, image, screen, history, nullptr,
                         [&](const Outcome& o) { outcome = o; }, timeout);
    const auto result = wait(outcome);
    EXPECT_TRUE(result) << "no outcome";
    return result.value_or(Outcome::failure("<none>"));
  }

  QJsonObject lastBody() const {
    return server.requests().isEmpty() ? QJsonObject()
                                       : QJsonDocument::fromJson(server.requests().last().body).object();
  }

  QJsonArray lastUserBlocks() const {
    return lastBody().value("messages").toArray().last().toObject().value("content").toArray();
  }

  Response response = reply(200);
  LoopbackHttpServer server{[this](const LoopbackHttpServer::Request&) { return response; }};
};

TEST_F(MessagesClientTest, SendsTheExactHeadersAndBodyAndJoinsTheReplyTexts) {
  response = reply(200, textReply({"first", "second"}));
  const QJsonArray history{QJsonObject{{"role", "user"}, {"content", QJsonArray{QJsonObject{{"type", "text"}, {"text", "earlier"}}}}},
                           QJsonObject{{"role", "assistant"}, {"content", "answer"}, {"extra", 1}}};
  const Outcome outcome = send("  What is this?  ", QString("iVBORw0KGgo="), QString("ignored screen text"), history);
  EXPECT_EQ(outcome, Outcome::success("first\nsecond"));

  ASSERT_EQ(server.requests().size(), 1);
  const LoopbackHttpServer::Request& request = server.requests().first();
  EXPECT_EQ(request.method, "POST");
  EXPECT_EQ(request.path, "/v1/messages");
  EXPECT_EQ(request.headers.value("authorization"), "Bearer " + kToken.toUtf8());
  EXPECT_EQ(request.headers.value("anthropic-beta"), "oauth-2025-04-20");
  EXPECT_EQ(request.headers.value("anthropic-version"), "2023-06-01");
  EXPECT_EQ(request.headers.value("content-type"), "application/json");

  const QJsonObject body = lastBody();
  EXPECT_EQ(body.keys(), (QStringList{"max_tokens", "messages", "model", "system"}));
  EXPECT_EQ(body.value("model").toString(), "claude-haiku-4-5");
  EXPECT_EQ(body.value("max_tokens").toInt(), 4096);
  EXPECT_EQ(body.value("system").toString(), kInstructions + "English.");
  const QJsonArray messages = body.value("messages").toArray();
  ASSERT_EQ(messages.size(), 3);
  EXPECT_EQ(messages.at(0), history.at(0));
  EXPECT_EQ(messages.at(1), history.at(1));  // passed through unchanged
  const QJsonArray expectedBlocks{
      QJsonObject{{"type", "image"},
                  {"source", QJsonObject{{"type", "base64"}, {"media_type", "image/png"}, {"data", "iVBORw0KGgo="}}}},
      QJsonObject{{"type", "text"}, {"text", "  What is this?  "}}};
  EXPECT_EQ(messages.at(2), (QJsonObject{{"role", "user"}, {"content", expectedBlocks}}));
}

TEST_F(MessagesClientTest, UserBlocksFollowTheScreenTextRules) {
  response = reply(200, textReply({"ok"}));
  struct Case {
    std::optional<QString> screen;
    QJsonArray blocks;
  };
  const QJsonObject prompt{{"type", "text"}, {"text", "explain"}};
  const std::vector<Case> cases = {
      {QString("\n  let x = 1;\n\t"),
       {QJsonObject{{"type", "text"}, {"text", "Texto capturado da tela:\nlet x = 1;"}}, prompt}},
      {QString(" \n\t \n"), {prompt}},
      {QString(), {prompt}},
      {std::nullopt, {prompt}},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(send("explain", std::nullopt, c.screen).isSuccess());
    EXPECT_EQ(lastUserBlocks(), c.blocks) << c.screen.value_or("<none>").toStdString();
    EXPECT_EQ(lastBody().value("messages").toArray().size(), 1);  // empty history: the new turn alone
  }
}

TEST_F(MessagesClientTest, SystemTextNamesTheInterfaceLanguage) {
  response = reply(200, textReply({"ok"}));
  LocalizationManager::shared().setCurrentLanguage(UILanguage::portuguese);
  EXPECT_TRUE(send("oi").isSuccess());
  EXPECT_EQ(lastBody().value("system").toString(), kInstructions + "Brazilian Portuguese.");
}

TEST_F(MessagesClientTest, FailedRepliesGiveTheMappedTexts) {
  const QString longMessage = QString("x").repeated(70) + QString::fromUtf8("é😀abcdefghijklmnopqrstuvwxyz");
  const QString first80 = QString("x").repeated(70) + QString::fromUtf8("é😀abcdefgh");
  struct Case {
    Response reply;
    QString expected;
  };
  const std::vector<Case> cases = {
      {reply(400, apiError(longMessage)), "Invalid request: " + first80},
      // A joined emoji is one character: it is kept whole or not at all.
      {reply(400, apiError(QString("w").repeated(79) + QString::fromUtf8("👨‍👩‍👧tail"))),
       "Invalid request: " + QString("w").repeated(79) + QString::fromUtf8("👨‍👩‍👧")},
      {reply(400, "<html>bad</html>"), "Invalid request"},
      {reply(400, apiError("")), "Invalid request"},
      {reply(401, apiError("token expired")), "Claude Code session expired. Log in to Claude Code again."},
      {reply(403, apiError("forbidden")), "Claude Code session expired. Log in to Claude Code again."},
      {reply(413), "The captured area is too large"},
      {reply(429, apiError("slow down")), "Too many requests. Try again in a moment."},
      {reply(500), "Server error"},
      {reply(529), "The server is overloaded. Try again in a moment."},
      {reply(503, apiError("unavailable")), "HTTP error 503"},
      {reply(307, {}, {{"Location", "http://127.0.0.1:1/elsewhere"}}), "HTTP error 307"},  // not followed
      {reply(200, R"({"content": [{"type": "image", "source": {}}]})"), "Resposta vazia do Claude"},
      {reply(200, R"({"content": []})"), "Resposta vazia do Claude"},
      {reply(200, textReply({""})), "Resposta vazia do Claude"},
      {reply(200, "not json"), "Resposta vazia do Claude"},
      {reply(200), "Resposta vazia do Claude"},
  };
  for (const Case& c : cases) {
    response = c.reply;
    EXPECT_EQ(send("q"), Outcome::failure(c.expected)) << c.reply.status << " " << c.reply.body.toStdString();
  }
  EXPECT_EQ(server.requests().size(), static_cast<qsizetype>(cases.size()));

  response = reply(200, R"({"content": [{"type": "text", "text": 5}, {"type": "tool_use"}, {"type": "text", "text": " kept "}]})");
  EXPECT_EQ(send("q"), Outcome::success(" kept "));
  LocalizationManager::shared().setCurrentLanguage(UILanguage::portuguese);
  response = reply(503, {});
  EXPECT_EQ(send("q"), Outcome::failure("Erro HTTP 503"));
}

TEST_F(MessagesClientTest, TransportFailuresGiveTheNetworkText) {
  const Outcome network = Outcome::failure("Erro de rede -- tente de novo");
  response.closeWithoutReply = true;
  EXPECT_EQ(send("q"), network);
  response = reply(200, textReply({QString("a whole answer ").repeated(200)}));
  response.bodyBytesBeforeClose = 100;
  EXPECT_EQ(send("q"), network);
  response = reply(200, textReply({"too late"}));
  response.delayMs = 3000;
  EXPECT_EQ(send("q", std::nullopt, std::nullopt, {}, std::chrono::milliseconds(300)), network);
  // A body past the cap is cut while it arrives, whatever its status.
  for (int status : {200, 500}) {
    response = reply(status, textReply({QString("x").repeated(5 * 1024 * 1024)}));
    EXPECT_EQ(send("q"), Outcome::failure("The answer is too large to show")) << status;
  }
  // A long answer well under the cap is still read whole.
  const QString long64k = QString("y").repeated(64 * 1024);
  response = reply(200, textReply({long64k}));
  EXPECT_EQ(send("q"), Outcome::success(long64k));

  QTcpServer closed;
  ASSERT_TRUE(closed.listen(QHostAddress::LocalHost, 0));
  const quint16 port = closed.serverPort();
  closed.close();
  QSettings().setValue(MessagesClient::baseURLKey, QStringLiteral("http://127.0.0.1:%1/").arg(port));
  EXPECT_EQ(send("q"), network);
}

TEST_F(MessagesClientTest, NoConnectionWithoutConsentOrLogin) {
  // A bare listener: any connection attempt at all would be pending on it.
  QTcpServer listener;
  ASSERT_TRUE(listener.listen(QHostAddress::LocalHost, 0));
  QSettings().setValue(MessagesClient::baseURLKey, QStringLiteral("http://127.0.0.1:%1").arg(listener.serverPort()));
  const Outcome noSession = Outcome::failure(
      "No Claude Code login found. Log in to Claude Code and allow Ambrel to read its credentials.");
  KeychainConsent::store(KeychainConsent::Decision::denied);
  EXPECT_EQ(send("q"), noSession);
  QSettings().remove(KeychainConsent::settingsKey);
  EXPECT_EQ(send("q"), noSession);
  KeychainConsent::store(KeychainConsent::Decision::granted);
  QFile::remove(testenv::home() + "/.claude/.credentials.json");
  EXPECT_EQ(send("q"), noSession);
  std::optional<Outcome> probed;
  MessagesClient::probe("claude-haiku-4-5", nullptr, [&](const Outcome& o) { probed = o; });
  EXPECT_EQ(wait(probed), noSession);
  EXPECT_FALSE(listener.waitForNewConnection(200));
}

TEST_F(MessagesClientTest, ProbeSendsPingAndReportsTheStatusWithoutTheToken) {
  response = reply(200, textReply({"pong"}));
  std::optional<Outcome> probed;
  MessagesClient::probe("claude-sonnet-5", nullptr, [&](const Outcome& o) { probed = o; });
  EXPECT_EQ(wait(probed), Outcome::success("pong"));
  const QJsonObject expected{
      {"model", "claude-sonnet-5"},
      {"max_tokens", 16},
      {"messages", QJsonArray{QJsonObject{{"role", "user"},
                                          {"content", QJsonArray{QJsonObject{{"type", "text"}, {"text", "ping"}}}}}}}};
  EXPECT_EQ(lastBody(), expected);

  response = reply(401, apiError("expired"));
  probed.reset();
  MessagesClient::probe("claude-sonnet-5", nullptr, [&](const Outcome& o) { probed = o; });
  EXPECT_EQ(wait(probed), Outcome::failure("Claude Code session expired. Log in to Claude Code again."));

  QFile log(DebugLog::logFile());
  ASSERT_TRUE(log.open(QIODevice::ReadOnly));
  const QByteArray lines = log.readAll();
  EXPECT_TRUE(lines.contains(R"(messages_probe model="claude-sonnet-5" http="200")"));
  EXPECT_TRUE(lines.contains(R"(messages_probe model="claude-sonnet-5" http="401")"));
  EXPECT_FALSE(lines.contains(kToken.toUtf8()));
}

TEST_F(MessagesClientTest, BaseURLMustKeepTheTokenOffPlainNetworks) {
  struct Case {
    QString base;
    QString endpoint;
  };
  const std::vector<Case> cases = {
      {"", "https://api.anthropic.com/v1/messages"},
      {"https://gateway.example/api/", "https://gateway.example/api/v1/messages"},
      {"http://localhost:8080", "http://localhost:8080/v1/messages"},
      {"http://[::1]:9", "http://[::1]:9/v1/messages"},
      {"http://gateway.example", ""},
      {"ftp://127.0.0.1", ""},
      {"not a url at all", ""},
  };
  for (const Case& c : cases) {
    QSettings().setValue(MessagesClient::baseURLKey, c.base);
    EXPECT_EQ(MessagesClient::endpoint().toString(), c.endpoint) << c.base.toStdString();
  }
  QSettings().setValue(MessagesClient::baseURLKey, "http://gateway.example");
  EXPECT_EQ(send("q"), Outcome::failure("Falha ao montar o pedido"));
}

TEST_F(MessagesClientTest, AnOutcomeIsNotDeliveredToAContextThatIsGone) {
  // The first reply is held until its context is gone; the second comes later still, so the
  // first has surely arrived when the second is seen.
  response = reply(200, textReply({"late"}));
  response.delayMs = 300;
  bool called = false;
  auto context = std::make_unique<QObject>();
  MessagesClient::send("claude-haiku-4-5", "q", std::nullopt, std::nullopt, {}, context.get(),
                       [&](const Outcome&) { called = true; });
  ASSERT_TRUE(testenv::waitUntil([&] { return server.requests().size() == 1; }));
  context.reset();
  response.delayMs = 900;
  std::optional<Outcome> after;
  MessagesClient::send("claude-haiku-4-5", "q2", std::nullopt, std::nullopt, {}, nullptr,
                       [&](const Outcome& o) { after = o; });
  EXPECT_EQ(wait(after), Outcome::success("late"));
  EXPECT_FALSE(called);
}

}  // namespace

namespace {

class MessagesClientAdviseTest : public MessagesClientTest {
 protected:
  void SetUp() override {
    MessagesClientTest::SetUp();
    QSettings().remove(MessagesClient::advisorModelKey);
  }

  Outcome advise(const QString& dataset, const std::optional<QString>& instructions, const QString& label) {
    std::optional<Outcome> outcome;
    MessagesClient::advise(dataset, instructions, label, nullptr, [&](const Outcome& o) { outcome = o; });
    const auto result = wait(outcome);
    EXPECT_TRUE(result) << "no outcome";
    return result.value_or(Outcome::failure("<none>"));
  }

  static QString logText() {
    QFile log(DebugLog::logFile());
    return log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
  }
};

TEST_F(MessagesClientAdviseTest, SendsInstructionsThenTheFencedDatasetToTheAdvisorModel) {
  response = reply(200, textReply({"advice"}));
  const QString dataset = QString::fromUtf8("{\n    \"a\": \"ç😀\"\n}");
  const QString instructions = QStringLiteral("Review these.\n");
  struct Case {
    QVariant stored;
    QString model;
  };
  const std::vector<Case> cases = {
      {QVariant(), "claude-haiku-4-5"},
      {QString("x"), "claude-haiku-4-5"},
      {QString("Claude-Opus-4-8"), "claude-haiku-4-5"},
      {QString("claude-opus-4-8"), "claude-opus-4-8"},
  };
  for (const Case& c : cases) {
    if (c.stored.isValid()) QSettings().setValue(MessagesClient::advisorModelKey, c.stored);
    else QSettings().remove(MessagesClient::advisorModelKey);
    EXPECT_EQ(advise(dataset, instructions, "usage"), Outcome::success("advice"));
    const QJsonObject body = lastBody();
    EXPECT_EQ(body.value("model").toString(), c.model) << c.stored.toString().toStdString();
    EXPECT_EQ(body.value("max_tokens").toInt(), 4096);
    EXPECT_EQ(body.value("system").toString(), kInstructions + "English.");
    EXPECT_EQ(body.value("messages").toArray().size(), 1);
    const QString expected = QString::fromUtf8("Review these.\n\n\nMeus dados de uso:\n\n```json\n{\n    \"a\": \"ç😀\"\n}\n```");
    EXPECT_EQ(lastUserBlocks(), (QJsonArray{QJsonObject{{"type", "text"}, {"text", expected}}}));
  }
}

TEST_F(MessagesClientAdviseTest, RecordsTheResponseEventAndPassesTheOutcomeOn) {
  response = reply(200, textReply({"12345"}));
  EXPECT_EQ(advise("{}", "go", "preflight-skills"), Outcome::success("12345"));
  response = reply(500);
  EXPECT_EQ(advise("[1]", "again", "session"), Outcome::failure("Server error"));

  const QString log = logText();
  const QString prompt1 = MessagesClient::advicePrompt("{}", "go");
  const QRegularExpression ok(QStringLiteral(
      R"re(preflight-skills advisor response ms="\d+" model="claude-haiku-4-5" prompt_chars="(\d+)" )re"
      R"re(via="MessagesClient.send" result="ok" reply_chars="5")re"));
  const QRegularExpressionMatch okMatch = ok.match(log);
  ASSERT_TRUE(okMatch.hasMatch()) << log.toStdString();
  EXPECT_EQ(okMatch.captured(1).toInt(), prompt1.size());
  const QRegularExpression fail(QStringLiteral(
      R"re(session advisor response ms="\d+" model="claude-haiku-4-5" prompt_chars="\d+" )re"
      R"re(via="MessagesClient.send" result="fail" error="Server error")re"));
  EXPECT_TRUE(fail.match(log).hasMatch()) << log.toStdString();
  EXPECT_FALSE(log.contains(kToken));
}

TEST_F(MessagesClientAdviseTest, WithoutInstructionsTheDefaultUsageInstructionsGoInTheInterfaceLanguage) {
  response = reply(200, textReply({"advice"}));
  for (const UILanguage language : {UILanguage::english, UILanguage::portuguese}) {
    LocalizationManager::shared().setCurrentLanguage(language);
    EXPECT_EQ(advise("{}", std::nullopt, "usage"), Outcome::success("advice"));
    const QString expected = MessagesClient::advicePrompt("{}", UsageAdvisorInstructions::current());
    EXPECT_EQ(lastUserBlocks(), (QJsonArray{QJsonObject{{"type", "text"}, {"text", expected}}}));
  }
  LocalizationManager::shared().setCurrentLanguage(UILanguage::english);
  EXPECT_TRUE(lastUserBlocks()[0].toObject().value("text").toString().contains("Brazilian Portuguese"));
}

TEST_F(MessagesClientAdviseTest, WithoutConsentNothingIsSentAndTheFailureIsLogged) {
  KeychainConsent::store(KeychainConsent::Decision::denied);
  const Outcome outcome = advise("{}", "go", "usage");
  EXPECT_FALSE(outcome.isSuccess());
  EXPECT_TRUE(server.requests().isEmpty());
  EXPECT_TRUE(logText().contains(QStringLiteral("usage advisor response")));
}

}  // namespace
