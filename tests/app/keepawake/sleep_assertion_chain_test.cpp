// The ways of holding an assertion, tried in order until one grants it.
#include <gtest/gtest.h>

#include "keepawake/sleep_assertion_chain.h"
#include "keepawake_fakes.h"

using keepawaketest::FakeAssertionBackend;

namespace {

using Answer = FakeAssertionBackend::Answer;

struct Chain {
  explicit Chain(std::initializer_list<Answer> answers) {
    std::vector<SleepAssertionChain::Way> list;
    int n = 0;
    for (const Answer answer : answers) {
      auto way = std::make_unique<FakeAssertionBackend>(QStringLiteral("way%1").arg(++n), log);
      way->answer = answer;
      ways.push_back(way.get());
      list.push_back({QStringLiteral("name%1").arg(n), std::move(way)});
    }
    chain = std::make_unique<SleepAssertionChain>(std::move(list));
    chain->onAcquired = [this] { ++grants; };
    chain->onRefused = [this](const QString& error) { refusals << error; };
    chain->onServiceAppeared = [this] { ++appeared; };
  }
  QStringList log;
  std::vector<FakeAssertionBackend*> ways;
  std::unique_ptr<SleepAssertionChain> chain;
  int grants = 0;
  int appeared = 0;
  QStringList refusals;
};

}  // namespace

TEST(SleepAssertionChain, TriesEachWayInOrderUntilOneGrants) {
  struct Case {
    const char* name;
    std::initializer_list<Answer> answers;
    int heldWay;
    QStringList asked;
  };
  const Case cases[] = {
      {"the first grants", {Answer::grant, Answer::grant, Answer::grant}, 0, {"way1 hold"}},
      {"the first refuses", {Answer::refuse, Answer::grant, Answer::grant}, 1, {"way1 hold", "way2 hold"}},
      {"only the last grants", {Answer::refuse, Answer::refuse, Answer::grant}, 2, {"way1 hold", "way2 hold", "way3 hold"}},
  };
  for (const Case& c : cases) {
    Chain t(c.answers);
    t.chain->acquire();
    EXPECT_EQ(t.grants, 1) << c.name;
    EXPECT_TRUE(t.refusals.isEmpty()) << c.name;
    EXPECT_EQ(t.chain->heldWay(), c.heldWay) << c.name;
    EXPECT_EQ(t.chain->holder(), QStringLiteral("name%1").arg(c.heldWay + 1)) << c.name;
    EXPECT_EQ(t.log, c.asked) << c.name;
    t.log.clear();
    t.chain->release();
    EXPECT_EQ(t.log, QStringList{QStringLiteral("way%1 release").arg(c.heldWay + 1)}) << c.name;
    EXPECT_TRUE(t.chain->holder().isEmpty()) << c.name;
  }
}

TEST(SleepAssertionChain, RefusedOnlyWhenEveryWayRefusedWithEachReason) {
  Chain t({Answer::refuse, Answer::refuse});
  t.chain->acquire();
  EXPECT_EQ(t.grants, 0);
  ASSERT_EQ(t.refusals.size(), 1);
  EXPECT_TRUE(t.refusals[0].contains(QStringLiteral("name1: org.freedesktop.DBus.Error.ServiceUnknown")));
  EXPECT_TRUE(t.refusals[0].contains(QStringLiteral("name2: ")));
  EXPECT_EQ(t.chain->heldWay(), -1);
  // A service that appears now is worth asking again; from the start, where it stands first.
  t.ways[0]->appear();
  EXPECT_EQ(t.appeared, 1);
  t.ways[0]->answer = Answer::grant;
  t.chain->acquire();
  EXPECT_EQ(t.grants, 1);
  EXPECT_EQ(t.chain->heldWay(), 0);
  // While held, an appearance changes nothing.
  t.ways[1]->appear();
  EXPECT_EQ(t.appeared, 1);
}

TEST(SleepAssertionChain, AWayStillAskedIsAbandonedOnRelease) {
  Chain t({Answer::refuse, Answer::wait, Answer::grant});
  t.chain->acquire();
  EXPECT_EQ(t.log, (QStringList{"way1 hold", "way2 hold"}));
  t.chain->release();
  EXPECT_EQ(t.log.last(), QStringLiteral("way2 release"));
  // Its grant arriving after all is given back, and nobody hears of it.
  t.log.clear();
  t.ways[1]->grantNow();
  EXPECT_EQ(t.grants, 0);
  EXPECT_EQ(t.log, QStringList{QStringLiteral("way2 release")});
}
