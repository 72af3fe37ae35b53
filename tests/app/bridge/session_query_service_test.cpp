// Serving on the main thread: silent, oversized, numerous and non-reading clients.
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>
#include <gtest/gtest.h>
#include <list>

#include "groups/conflict_detector.h"
#include "raw_client.h"
#include "session_query_server_rig.h"

namespace {


bool isList(const std::optional<QByteArray>& reply) {
  return reply && QJsonDocument::fromJson(*reply).object().value(QStringLiteral("sessions")).isArray();
}

TEST(SessionQueryService, ASilentClientHoldsUpNeitherOtherClientsNorTheMainThread) {
  sq::ServerRig rig;
  ASSERT_TRUE(rig.start());
  QElapsedTimer sinceTick;
  qint64 worstGapMs = 0;
  QTimer timer;
  timer.setInterval(10);
  QObject::connect(&timer, &QTimer::timeout, [&] {
    worstGapMs = std::max(worstGapMs, sinceTick.restart());
  });

  QElapsedTimer silentAge;
  RawClient silent(rig.path);
  ASSERT_TRUE(silent.connected());
  silentAge.start();
  sinceTick.start();
  timer.start();
  EXPECT_TRUE(isList(ask(rig.path, "{\"op\":\"list\"}\n")));
  // Answered while the silent one still waits for its deadline.
  EXPECT_FALSE(silent.ended());
  const qint64 listAnsweredMs = silentAge.elapsed();

  const auto late = silent.readToEnd();
  const qint64 silentMs = silentAge.elapsed();
  timer.stop();
  ASSERT_TRUE(late);
  EXPECT_EQ(*late, sq::kMalformed);
  EXPECT_GE(silentMs, 4900);
  EXPECT_LT(listAnsweredMs, silentMs / 2);
  // The 10 ms timer kept ticking all along: no gap comes near the silent client's wait.
  EXPECT_LT(worstGapMs, silentMs / 4) << "worst gap " << worstGapMs << " ms over " << silentMs << " ms";
}

TEST(SessionQueryService, OversizedRequestIsRefusedAtOnce) {
  sq::ServerRig rig;
  ASSERT_TRUE(rig.start());
  // A deadline far beyond the wait below: only the size bound can answer in time.
  rig.server->listener().setLimits({1 << 20, 600000, 32});
  RawClient client(rig.path);
  ASSERT_TRUE(client.send(QByteArray((1 << 20) + 1, 'a')));
  const auto reply = client.readToEnd(std::chrono::seconds(60));
  ASSERT_TRUE(reply);
  EXPECT_EQ(*reply, sq::kMalformed);
  EXPECT_TRUE(testenv::waitUntil([&] { return rig.server->listener().openConnections() == 0; }));

  // Exactly the bound is still a request in the making.
  RawClient atBound(rig.path);
  ASSERT_TRUE(atBound.send(QByteArray(1 << 20, ' ')));
  ASSERT_TRUE(atBound.send("{\"op\":\"list\"}\n"));
  EXPECT_TRUE(isList(atBound.readToEnd()));
}

TEST(SessionQueryService, FortySimultaneousClientsAreAllAnswered) {
  sq::ServerRig rig;
  ASSERT_TRUE(rig.start());
  std::list<RawClient> clients;
  for (int i = 0; i < 40; ++i) {
    clients.emplace_back(rig.path);
    ASSERT_TRUE(clients.back().connected()) << i;
  }
  // 32 are open at the server; the rest wait in the backlog with their requests.
  EXPECT_TRUE(testenv::waitUntil([&] { return rig.server->listener().openConnections() == 32; }));
  for (RawClient& c : clients) ASSERT_TRUE(c.send("{\"op\":\"list\"}\n"));
  int answered = 0;
  for (RawClient& c : clients) answered += isList(c.readToEnd()) ? 1 : 0;
  EXPECT_EQ(answered, 40);
}

TEST(SessionQueryService, AClientThatNeverReadsHoldsNothingUp) {
  sq::ServerRig rig;
  ASSERT_TRUE(rig.start());
  // Contract breaks are sent uncapped: a reply of megabytes, several times what a socket buffers
  // (net.core.wmem_default, some 200 KiB; the server sets no buffer size of its own).
  QList<ContractBreak> breaks;
  for (int i = 0; i < 12000; ++i)
    breaks << ContractBreak{QStringLiteral("s"), QStringLiteral("src/file_%1.cpp").arg(i), QStringLiteral("symbol_%1").arg(i),
                            {QStringLiteral("src/user_of_a_removed_symbol_%1.cpp").arg(i)}};
  ConflictDetector::shared().setState({}, 0, 0, 0, breaks);
  ASSERT_GT(rig.server->handle("{\"op\":\"conflicts\"}\n", 0).size(), 1 << 20);

  RawClient stuck(rig.path);
  ASSERT_TRUE(stuck.send("{\"op\":\"conflicts\"}\n"));
  EXPECT_TRUE(testenv::waitUntil([&] { return rig.server->listener().requestsHandled() == 1; }));
  EXPECT_TRUE(isList(ask(rig.path, "{\"op\":\"list\"}\n")));
  // Its connection is dropped at the deadline, with the reply unfinished.
  EXPECT_TRUE(testenv::waitUntil([&] { return rig.server->listener().openConnections() == 0; }));
  const auto partial = stuck.readToEnd();
  ASSERT_TRUE(partial);
  EXPECT_FALSE(partial->endsWith('\n'));
}

}  // namespace
