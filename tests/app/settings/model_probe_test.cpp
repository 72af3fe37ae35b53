// The conversation model's test state: only the latest test stores its result, a result shows
// only while its model is chosen, and a change of model goes back to idle.

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <functional>
#include <vector>

#include "settings/model_probe.h"

namespace {

// A tester that keeps each test's answer until the test says which one arrives.
struct HeldTests {
  struct Held {
    QString model;
    std::function<void(bool, const QString&)> done;
  };
  std::vector<Held> held;
  ModelProbe::Tester tester() {
    return [this](const QString& model, QObject*, std::function<void(bool, const QString&)> done) {
      held.push_back({model, std::move(done)});
    };
  }
};

TEST(ModelProbeTest, ARunningTestShowsTestingAndItsResultShowsForItsModelOnly) {
  HeldTests tests;
  ModelProbe probe(tests.tester());
  EXPECT_EQ(probe.shownFor("claude-haiku-4-5"), ModelProbe::Shown::nothing);
  probe.test("claude-haiku-4-5");
  EXPECT_EQ(probe.phase(), ModelProbe::Phase::running);
  EXPECT_EQ(probe.shownFor("claude-haiku-4-5"), ModelProbe::Shown::testing);
  tests.held[0].done(true, "pong");
  EXPECT_EQ(probe.shownFor("claude-haiku-4-5"), ModelProbe::Shown::works);
  EXPECT_EQ(probe.shownFor("claude-sonnet-5"), ModelProbe::Shown::nothing);
}

TEST(ModelProbeTest, SwitchingTheModelWhileATestRunsHidesTheOldResult) {
  HeldTests tests;
  ModelProbe probe(tests.tester());
  probe.test("claude-opus-4-8");
  probe.reset();  // the user chose Sonnet 5
  EXPECT_EQ(probe.phase(), ModelProbe::Phase::idle);
  tests.held[0].done(false, "Rate limited");
  EXPECT_EQ(probe.shownFor("claude-sonnet-5"), ModelProbe::Shown::nothing);
}

// A, then B, then A again, where the first A answers last: the second A's result stays.
TEST(ModelProbeTest, OnlyTheLatestTestStoresItsResult) {
  HeldTests tests;
  ModelProbe probe(tests.tester());
  probe.test("claude-opus-4-8");
  probe.reset();
  probe.test("claude-sonnet-5");
  probe.reset();
  probe.test("claude-opus-4-8");
  ASSERT_EQ(tests.held.size(), 3u);
  tests.held[2].done(true, "pong");
  tests.held[1].done(false, "Server error");
  tests.held[0].done(false, "Session expired");
  EXPECT_EQ(probe.phase(), ModelProbe::Phase::ok);
  EXPECT_EQ(probe.shownFor("claude-opus-4-8"), ModelProbe::Shown::works);
}

TEST(ModelProbeTest, AFailureIsKeptOnOneLine) {
  HeldTests tests;
  ModelProbe probe(tests.tester());
  probe.test("claude-haiku-4-5");
  tests.held[0].done(false, QString::fromUtf8("Invalid request: bad\nmodel\r\tname\u2028end"));
  EXPECT_EQ(probe.shownFor("claude-haiku-4-5"), ModelProbe::Shown::failed);
  EXPECT_EQ(probe.message(), "Invalid request: bad model  name end");
}

TEST(ModelProbeTest, AnIdleResetSignalsNothing) {
  HeldTests tests;
  ModelProbe probe(tests.tester());
  QSignalSpy changed(&probe, &ModelProbe::changed);
  probe.reset();
  EXPECT_EQ(changed.size(), 0);
  probe.test("claude-haiku-4-5");
  probe.reset();
  EXPECT_EQ(changed.size(), 2);
}

}  // namespace
