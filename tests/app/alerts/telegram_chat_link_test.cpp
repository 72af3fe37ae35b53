// Linking a Telegram chat against a stand-in Bot API on loopback, with a fake clock for the polling
// and its two-minute limit: only an update holding the code links, polling goes one request at a
// time, gives up after the limit, stops with the link, and an oversized answer links nothing.
#include "alerts/telegram_chat_link.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>

#include "alerts/alert_channels.h"
#include "support/fake_clock.h"
#include "support/loopback_http_server.h"
#include "support/test_env.h"

namespace {

QJsonObject update(qint64 number, qint64 chat, const QString& text) {
  return {{"update_id", number}, {"message", QJsonObject{{"chat", QJsonObject{{"id", chat}}}, {"text", text}}}};
}

QByteArray updatesAnswer(const QJsonArray& updates) {
  return QJsonDocument(QJsonObject{{"ok", true}, {"result", updates}}).toJson(QJsonDocument::Compact);
}

class TelegramChatLinkTest : public ::testing::Test {
 protected:
  void SetUp() override { QSettings().setValue(AlertChannels::kTelegramBaseKey, server.baseUrl()); }
  void TearDown() override {
    QSettings().remove(AlertChannels::kTelegramBaseKey);
    // A request cut short is aborted on the network thread: the process must not end before
    // that thread has closed its connection (answers over the cap keep theirs open for that), or
    // the aborted request's objects are never freed.
    EXPECT_TRUE(testenv::waitUntil([this] { return server.openConnections() == 0; }, testenv::kSlowWait));
  }

  std::unique_ptr<TelegramChatLink> makeLink() {
    auto timer = clock.makeTimer();
    timer_ = timer.get();
    return std::make_unique<TelegramChatLink>(
        TelegramChatLink::Seams{std::make_shared<testclock::ClockView>(clock), std::move(timer)});
  }
  // The link waits for its next poll: its answer came back and the timer runs.
  bool waiting() { return testenv::waitUntil([this] { return timer_->isPending(); }); }
  // Each request answered with `answer`(code).
  void answerWith(std::function<QByteArray()> answer, bool keepOpen = false) {
    server.setHandler([answer, keepOpen](const LoopbackHttpServer::Request&) {
      LoopbackHttpServer::Response response{200, {}, answer()};
      response.keepOpenAfterReply = keepOpen;
      return response;
    });
  }

  LoopbackHttpServer server;
  testclock::FakeClock clock;
  testclock::FakeTimer* timer_ = nullptr;
  std::optional<std::optional<QString>> result;
};

TEST_F(TelegramChatLinkTest, OnlyTheUpdateHoldingTheCodeLinks) {
  auto link = makeLink();
  QString code;
  int polls = 0;
  answerWith([&] {
    ++polls;
    // A stranger's message, then an older one of the user's without the code; the code comes third.
    QJsonArray updates{update(7, 555, "hello bot"), update(3, 42, "hi")};
    if (polls >= 3) updates.append(update(9, 42, "my code is " + code + " thanks"));
    return updatesAnswer(updates);
  });
  link->start("123:TOKEN", [&](std::optional<QString> chat) { result = chat; });
  code = link->code();
  EXPECT_EQ(code.size(), AlertChannels::kLinkCodeLength);
  ASSERT_TRUE(waiting());
  EXPECT_EQ(server.requests().size(), 1);
  EXPECT_TRUE(server.requests().first().path.startsWith("/bot123:TOKEN/getUpdates"));
  clock.advance(TelegramChatLink::kPollEvery);
  ASSERT_TRUE(waiting());
  EXPECT_FALSE(result.has_value()) << "no update held the code yet";
  clock.advance(TelegramChatLink::kPollEvery);
  ASSERT_TRUE(testenv::waitUntil([&] { return result.has_value(); }));
  EXPECT_EQ(*result, std::optional<QString>("42"));
  EXPECT_FALSE(link->running());
  EXPECT_EQ(server.requests().size(), 3);
  clock.advance(std::chrono::seconds(30));
  QCoreApplication::processEvents();
  EXPECT_EQ(server.requests().size(), 3) << "no request after the link";
}

TEST_F(TelegramChatLinkTest, GivesUpAfterTwoMinutesAskingOneRequestAtATime) {
  auto link = makeLink();
  answerWith([] { return updatesAnswer({update(1, 555, "not the code")}); });
  link->start("123:TOKEN", [&](std::optional<QString> chat) { result = chat; });
  ASSERT_TRUE(waiting());
  // Forty polls three seconds apart: each starts only after the answer before it.
  for (int i = 1; i < 40; ++i) {
    clock.advance(TelegramChatLink::kPollEvery);
    ASSERT_TRUE(waiting());
    ASSERT_EQ(server.requests().size(), i + 1);
  }
  EXPECT_FALSE(result.has_value()) << "still within the limit at 117 s";
  clock.advance(TelegramChatLink::kPollEvery);
  ASSERT_TRUE(testenv::waitUntil([&] { return result.has_value(); }));
  EXPECT_EQ(*result, std::nullopt);
  EXPECT_FALSE(timer_->isPending());
  EXPECT_EQ(server.requests().size(), 41);
}

TEST_F(TelegramChatLinkTest, EndingTheLinkStopsItsRequests) {
  auto link = makeLink();
  answerWith([] { return updatesAnswer({}); });
  link->start("123:TOKEN", [&](std::optional<QString> chat) { result = chat; });
  ASSERT_TRUE(waiting());
  link.reset();
  clock.advance(std::chrono::seconds(10));
  QCoreApplication::processEvents();
  EXPECT_EQ(server.requests().size(), 1);
  EXPECT_FALSE(result.has_value());
}

TEST_F(TelegramChatLinkTest, AnAnswerOverTheCapLinksNothing) {
  auto link = makeLink();
  QString code;
  qsizetype answered = 0;
  answerWith([&] {
    // The update with the code comes last, after some 1.5 MiB of others.
    QJsonArray updates;
    for (int i = 0; i < 20000; ++i) updates.append(update(i, 1000 + i, QString(40, 'x')));
    updates.append(update(30000, 42, code));
    const QByteArray body = updatesAnswer(updates);
    answered = body.size();
    return body;
  }, /*keepOpen=*/true);
  link->start("123:TOKEN", [&](std::optional<QString> chat) { result = chat; });
  code = link->code();
  ASSERT_TRUE(waiting());
  EXPECT_GT(answered, AlertChannels::kMaxUpdatesAnswer);
  EXPECT_FALSE(result.has_value());
  clock.advance(TelegramChatLink::kGiveUpAfter);
  ASSERT_TRUE(testenv::waitUntil([&] { return result.has_value(); }));
  EXPECT_EQ(*result, std::nullopt);
}

}  // namespace
