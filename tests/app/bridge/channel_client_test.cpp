#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>
#include <QTcpServer>
#include <QTimer>
#include <unistd.h>

#include "bridge/channel_client.h"
#include "kit/paths.h"
#include "support/loopback_http_server.h"
#include "support/test_env.h"

namespace {

LoopbackHttpServer::Response answerWith(int status) {
  LoopbackHttpServer::Response response;
  response.status = status;
  return response;
}

class ChannelClientTest : public ::testing::Test {
 protected:
  void TearDown() override {
    ChannelClient::setCockpitSeams({}, {});
    ChannelClient::setChannelSessions([] { return QList<ChannelSession>{}; });
    ChannelClient::focusedCwd.reset();
  }
  // Pushes and waits for the outcome.
  std::optional<bool> push(const QString& text, qint64 port, const std::optional<QString>& token) {
    std::optional<bool> outcome;
    ChannelClient::push(text, port, token, [&](bool ok) { outcome = ok; });
    EXPECT_FALSE(outcome.has_value());  // never before push returns
    EXPECT_TRUE(testenv::waitUntil([&] { return outcome.has_value(); }, testenv::kSlowWait));
    return outcome;
  }
  ChannelSession session(quint16 port, std::optional<QString> token) {
    ChannelSession s;
    s.instance = QStringLiteral("inst-1");
    s.port = port;
    s.token = std::move(token);
    s.cwd = QStringLiteral("/work");
    return s;
  }
};

TEST_F(ChannelClientTest, PushPostsTheTextWithTheToken) {
  LoopbackHttpServer server([](const LoopbackHttpServer::Request&) { return answerWith(200); });
  EXPECT_EQ(push(QStringLiteral("run the tests ✓"), server.port(), QStringLiteral("tok-1")), true);
  ASSERT_EQ(server.requests().size(), 1);
  const LoopbackHttpServer::Request& request = server.requests().first();
  EXPECT_EQ(request.method, "POST");
  EXPECT_EQ(request.path, "/push");
  EXPECT_EQ(request.headers.value("x-zb-token"), "tok-1");
  EXPECT_EQ(request.headers.value("content-type"), "text/plain; charset=utf-8");
  EXPECT_EQ(request.body, QStringLiteral("run the tests ✓").toUtf8());
  EXPECT_TRUE(testenv::waitUntil([&] { return server.openConnections() == 0; }));
}

TEST_F(ChannelClientTest, PushFailures) {
  LoopbackHttpServer server;
  struct Case {
    int status;
    bool ok;
  };
  for (const Case& c : {Case{401, false}, Case{503, false}, Case{204, true}, Case{302, false}}) {
    server.setHandler([c](const LoopbackHttpServer::Request&) { return answerWith(c.status); });
    EXPECT_EQ(push(QStringLiteral("x"), server.port(), QStringLiteral("t")), c.ok) << c.status;
  }
  // An empty text is still sent, with an empty body; the endpoint refuses it.
  server.setHandler([](const LoopbackHttpServer::Request& r) { return answerWith(r.body.isEmpty() ? 400 : 200); });
  const qsizetype before = server.requests().size();
  EXPECT_EQ(push(QString(), server.port(), QStringLiteral("t")), false);
  EXPECT_EQ(server.requests().size(), before + 1);
  // No token: nothing goes on the wire.
  EXPECT_EQ(push(QStringLiteral("x"), server.port(), std::nullopt), false);
  EXPECT_EQ(push(QStringLiteral("x"), 0, QStringLiteral("t")), false);
  EXPECT_EQ(server.requests().size(), before + 1);
  // A closed port fails at once; a silent one within the time-out.
  QTcpServer closed;
  ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
  const quint16 closedPort = closed.serverPort();
  closed.close();
  EXPECT_EQ(push(QStringLiteral("x"), closedPort, QStringLiteral("t")), false);
  // The server would answer 200 well after the time-out, so a failure is the client giving up.
  constexpr int kSilentMs = 60000;
  server.setHandler([](const LoopbackHttpServer::Request&) {
    LoopbackHttpServer::Response slow = answerWith(200);
    slow.delayMs = kSilentMs;
    return slow;
  });
  QElapsedTimer timer;
  timer.start();
  EXPECT_EQ(push(QStringLiteral("x"), server.port(), QStringLiteral("t")), false);
  // Qt's coarse timers may fire up to 5 % early; a busy machine only makes the wait longer.
  EXPECT_GE(timer.elapsed(), ChannelClient::kPushTimeoutMs * 95 / 100);
  EXPECT_LT(timer.elapsed(), kSilentMs);
  // The abandoned request hangs up, so no connection outlives the test.
  EXPECT_TRUE(testenv::waitUntil([&] { return server.openConnections() == 0; }));
}

TEST_F(ChannelClientTest, ChannelTargetsUseOnlyTheirOwnToken) {
  LoopbackHttpServer server([](const LoopbackHttpServer::Request&) { return answerWith(200); });
  auto pushTo = [&](const ChannelSession& s) {
    std::optional<bool> outcome;
    ChannelClient::push(QStringLiteral("hi"), AgentTarget{s.instance, {}, s.cwd, AgentTarget::Route::channel(s), {}},
                        [&](bool ok) { outcome = ok; });
    EXPECT_TRUE(testenv::waitUntil([&] { return outcome.has_value(); }));
    return outcome.value_or(false);
  };
  EXPECT_TRUE(pushTo(session(server.port(), QStringLiteral("own"))));
  EXPECT_EQ(server.requests().last().headers.value("x-zb-token"), "own");
  EXPECT_FALSE(pushTo(session(server.port(), std::nullopt)));  // no token anywhere
  // The token file holds whichever ferrule started last: a record without a token sends nothing.
  QDir().mkpath(Paths::stateDirectory());
  ASSERT_TRUE(testenv::writeFile(Paths::stateFile(QStringLiteral("channel.token")), "file-token\n"));
  EXPECT_FALSE(pushTo(session(server.port(), std::nullopt)));
  EXPECT_EQ(server.requests().size(), 1);
  QFile::remove(Paths::stateFile(QStringLiteral("channel.token")));
  EXPECT_TRUE(testenv::waitUntil([&] { return server.openConnections() == 0; }));
}

TEST_F(ChannelClientTest, CurrentToken) {
  QDir().mkpath(Paths::stateDirectory());
  const QString path = Paths::stateFile(QStringLiteral("channel.token"));
  EXPECT_EQ(ChannelClient::currentToken(), std::nullopt);
  const QList<std::pair<QByteArray, std::optional<QString>>> cases = {
      {"abc\n", QStringLiteral("abc")},
      {"  abc \r\n", QStringLiteral("abc")},
      {"", std::nullopt},
      {" \n\t ", std::nullopt},
  };
  for (const auto& [bytes, expected] : cases) {
    ASSERT_TRUE(testenv::writeFile(path, bytes));
    EXPECT_EQ(ChannelClient::currentToken(), expected) << bytes.toStdString();
  }
}

TEST_F(ChannelClientTest, CockpitTargetsAreTypedAndConfirmed) {
  const QUuid running = QUuid::createUuid();
  QList<std::pair<QUuid, QString>> typed;
  QElapsedTimer since;
  qint64 confirmAt = -1;
  ChannelClient::setCockpitSeams({}, [&](const QUuid& id, const QString& text) {
    typed.append({id, text});
    if (text == QStringLiteral("\r")) confirmAt = since.elapsed();
    return id == running;
  });
  auto target = [](const QUuid& id) {
    return AgentTarget{id.toString(QUuid::WithoutBraces).toUpper(), {}, {}, AgentTarget::Route::cockpit(id), {}};
  };
  std::optional<bool> outcome;
  since.start();
  ChannelClient::push(QStringLiteral("run"), target(running), [&](bool ok) { outcome = ok; });
  EXPECT_EQ(outcome, true);  // at once
  // A timer of the same delay started just after the push fires after the confirming return.
  qsizetype typedByReference = -1;
  QTimer::singleShot(ChannelClient::kConfirmDelayMs, [&] { typedByReference = typed.size(); });
  ASSERT_TRUE(testenv::waitUntil([&] { return typed.size() == 2 && typedByReference >= 0; }));
  EXPECT_EQ(typed.at(0).second, QStringLiteral("run"));
  EXPECT_EQ(typed.at(1), (std::pair<QUuid, QString>{running, QStringLiteral("\r")}));
  EXPECT_GE(confirmAt, ChannelClient::kConfirmDelayMs * 95 / 100);  // coarse timers: up to 5 % early
  EXPECT_EQ(typedByReference, 2) << "the return came after " << confirmAt << " ms";

  // A stopped card gets no confirming return: a push to the running card just after it is
  // confirmed later than a return for the stopped one would have been.
  const QUuid stopped = QUuid::createUuid();
  ChannelClient::push(QStringLiteral("run"), target(stopped), [&](bool ok) { outcome = ok; });
  EXPECT_EQ(outcome, false);
  ChannelClient::push(QStringLiteral("after"), target(running), [&](bool ok) { outcome = ok; });
  ASSERT_TRUE(testenv::waitUntil([&] { return typed.size() >= 5; }));
  EXPECT_EQ(typed.at(2), (std::pair<QUuid, QString>{stopped, QStringLiteral("run")}));
  EXPECT_EQ(typed.at(3), (std::pair<QUuid, QString>{running, QStringLiteral("after")}));
  EXPECT_EQ(typed.at(4), (std::pair<QUuid, QString>{running, QStringLiteral("\r")}));
}

TEST_F(ChannelClientTest, UninstalledSeamsMeanNoCardsNothingTypedAndTheLiveRegistry) {
  ChannelClient::setChannelSessions({});
  const QString sessions = Paths::stateFile(QStringLiteral("sessions"));
  const QJsonObject record{{"instance", "live-one"}, {"port", 4100}, {"pid", qint64(::getpid())},
                           {"startedAt", QDateTime::currentSecsSinceEpoch()}, {"token", "tok"}, {"cwd", "/src/one"}};
  ASSERT_TRUE(testenv::writeFile(sessions + QStringLiteral("/one.json"), QJsonDocument(record).toJson()));
  const QUuid card = QUuid::createUuid();
  const AgentTarget cardTarget{card.toString(QUuid::WithoutBraces).toUpper(), {}, QStringLiteral("/card"),
                               AgentTarget::Route::cockpit(card), QDateTime::currentDateTimeUtc().addSecs(60)};
  ChannelClient::setCockpitSeams([&] { return QList<AgentTarget>{cardTarget}; }, [](const QUuid&, const QString&) { return true; });
  EXPECT_EQ(ChannelClient::target(), cardTarget);
  EXPECT_TRUE(ChannelClient::cockpitType(card, QStringLiteral("x")));

  // Empty hooks put the defaults back.
  ChannelClient::setCockpitSeams({}, {});
  EXPECT_TRUE(ChannelClient::cockpitTargets().isEmpty());
  EXPECT_FALSE(ChannelClient::cockpitType(card, QStringLiteral("x")));
  ASSERT_EQ(ChannelClient::channelSessions().size(), 1);
  EXPECT_EQ(ChannelClient::target()->id, QStringLiteral("live-one"));
  EXPECT_FALSE(ChannelClient::injectKeys(QStringLiteral("x"), cardTarget, false, true));
  QDir(sessions).removeRecursively();
}

TEST_F(ChannelClientTest, TargetPicksOverCardsAndChannels) {
  EXPECT_EQ(ChannelClient::target(), std::nullopt);
  const QDateTime now = QDateTime::currentDateTimeUtc();
  const QUuid id = QUuid::createUuid();
  const AgentTarget cardTarget{id.toString(QUuid::WithoutBraces).toUpper(), {}, QStringLiteral("/card"),
                               AgentTarget::Route::cockpit(id), now.addSecs(-60)};
  ChannelClient::setCockpitSeams([&] { return QList<AgentTarget>{cardTarget}; }, {});
  ChannelSession live = session(4100, QStringLiteral("t"));
  live.startedAt = now;
  ChannelClient::setChannelSessions([&] { return QList<ChannelSession>{live}; });
  EXPECT_EQ(ChannelClient::target()->id, live.instance);  // the newest
  ChannelClient::focusedCwd = QStringLiteral("/card");
  EXPECT_EQ(ChannelClient::target(), cardTarget);
  QSettings().setValue(ChannelClient::kPinnedCwd, QStringLiteral("/work"));
  EXPECT_EQ(ChannelClient::target()->id, live.instance);
  QSettings().remove(ChannelClient::kPinnedCwd);
}

}  // namespace
