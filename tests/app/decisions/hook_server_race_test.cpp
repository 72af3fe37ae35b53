// Answers racing with clients that close: each connection must get its own answer or none,
// never a line meant for an older connection that had the same descriptor number.
#include <gtest/gtest.h>

#include <QHash>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <random>
#include <thread>
#include <vector>

#include "support/hook_test_client.h"
#include "decisions/hook_server.h"
#include "support/test_env.h"

using namespace std::chrono_literals;

namespace {

constexpr int kClients = 200;

struct Arrivals {
  std::mutex mutex;
  std::condition_variable changed;
  std::deque<PendingDecision> queue;
  QHash<QUuid, int> goneCount;
  bool done = false;
};

TEST(HookServerRaceTest, AnswersNeverReachAnotherConnection) {
  Arrivals arrivals;
  HookServer server;
  server.onRequest = [&](const PendingDecision& d) {
    std::lock_guard guard(arrivals.mutex);
    arrivals.queue.push_back(d);
    arrivals.changed.notify_all();
  };
  server.onRequestGone = [&](const QUuid& id) {
    std::lock_guard guard(arrivals.mutex);
    ++arrivals.goneCount[id];
  };
  ASSERT_FALSE(server.start());

  // The answerer answers every request, after a short random delay, with a message naming the
  // session it was meant for; odd sessions' clients close around the same time.
  std::mutex claimedMutex;
  QHash<QUuid, int> claimedCount;
  std::thread answerer([&] {
    std::mt19937 random(7);
    for (;;) {
      PendingDecision request;
      {
        std::unique_lock guard(arrivals.mutex);
        arrivals.changed.wait(guard, [&] { return arrivals.done || !arrivals.queue.empty(); });
        if (arrivals.queue.empty()) return;
        request = arrivals.queue.front();
        arrivals.queue.pop_front();
      }
      std::this_thread::sleep_for(std::chrono::microseconds(random() % 3000));
      const bool took = server.resolve(request.id, Decision::deny, std::nullopt, request.sessionId);
      std::lock_guard guard(claimedMutex);
      if (took) ++claimedCount[request.id];
    }
  });

  // Short-lived status connections churn the descriptor numbers meanwhile.
  std::atomic<bool> churning{true};
  std::thread churn([&] {
    while (churning) {
      hooktest::Client client;
      client.send(R"({"control":"status"})" "\n");
      client.waitForClose(2000ms);
    }
  });

  std::atomic<int> wrongAnswers{0}, unansweredWaiters{0}, answeredWaiters{0};
  std::vector<std::thread> clients;
  for (int i = 0; i < kClients; ++i) {
    clients.emplace_back([&, i] {
      const QString session = QStringLiteral("session-%1").arg(i);
      hooktest::Client client;
      if (!client.connected()) {
        ++wrongAnswers;
        return;
      }
      client.send(hooktest::line(hooktest::bashRequest(session)));
      if (i % 2 == 1) {
        std::this_thread::sleep_for(std::chrono::microseconds((i * 7919) % 3000));
        client.close();
        return;
      }
      const auto outcome = client.waitForClose(30000ms);
      const auto reply = outcome.singleLine();
      const QByteArray expected =
          *HookServer::hookResponseJSON(Decision::deny, std::nullopt, session);
      if (!reply) {
        ++unansweredWaiters;
      } else if (*reply != expected) {
        ++wrongAnswers;
        ADD_FAILURE() << session.toStdString() << " received " << reply->toStdString();
      } else {
        ++answeredWaiters;
      }
    });
  }
  for (auto& client : clients) client.join();
  churning = false;
  churn.join();

  // Every request was filed; each ended exactly once, answered or gone.
  ASSERT_TRUE(testenv::waitUntil([&] {
    std::lock_guard a(arrivals.mutex);
    std::lock_guard c(claimedMutex);
    return arrivals.queue.empty() && claimedCount.size() + arrivals.goneCount.size() >= kClients;
  }, 20000ms));
  {
    std::lock_guard guard(arrivals.mutex);
    arrivals.done = true;
    arrivals.changed.notify_all();
  }
  answerer.join();

  EXPECT_EQ(wrongAnswers, 0);
  EXPECT_EQ(unansweredWaiters, 0) << "a waiting client lost its answer";
  EXPECT_EQ(answeredWaiters, kClients / 2);
  std::lock_guard a(arrivals.mutex);
  std::lock_guard c(claimedMutex);
  EXPECT_EQ(claimedCount.size() + arrivals.goneCount.size(), static_cast<size_t>(kClients));
  for (auto it = claimedCount.cbegin(); it != claimedCount.cend(); ++it) {
    EXPECT_EQ(it.value(), 1);
    EXPECT_FALSE(arrivals.goneCount.contains(it.key())) << "answered and also reported gone";
  }
  for (auto it = arrivals.goneCount.cbegin(); it != arrivals.goneCount.cend(); ++it)
    EXPECT_EQ(it.value(), 1);
  EXPECT_TRUE(server.pendingOrder().isEmpty());
}

}  // namespace
