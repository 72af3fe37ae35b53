#include <QTest>

#include "platform/input/key_grab_set.h"
#include "runtime_fixture.h"
#include "interaction/digit_release_rule.h"

using namespace runtimetest;

TEST_F(RuntimeFixture, DigitHoldShowsNothingUntil045ThenFillsAndFiresAt195) {
  auto client = request("ls");
  tick();
  ASSERT_TRUE(testenv::waitUntil([&] { return promptVisible(); }));
  ASSERT_EQ(runtime->beginDigitPress(2), DigitPressOutcome::consume);
  struct Step {
    double at;
    std::optional<int> row;
    double progress;
  };
  double elapsed = 0;
  for (const Step& step : {Step{0.2, std::nullopt, 0}, Step{0.44, std::nullopt, 0}, Step{0.6, 1, 0.1},
                           Step{1.2, 1, 0.5}, Step{1.9, 1, 1.45 / 1.5}}) {
    clock->advance(step.at - elapsed);
    elapsed = step.at;
    runtime->keyHoldPass();
    EXPECT_EQ(gestures.keyHoldOptionIndex(), step.row) << step.at;
    EXPECT_NEAR(gestures.keyHoldProgress(), step.progress, 1e-6) << step.at;
  }
  EXPECT_FALSE(client->closed());
  clock->advance(0.05);
  runtime->keyHoldPass();
  ASSERT_TRUE(testenv::waitUntil([&] { return client->closed(); }));
  EXPECT_EQ(client->reply()["decision"].toString(), "allow_always");
  EXPECT_EQ(runtime->keyHoldDigit(), std::nullopt);
}

TEST_F(RuntimeFixture, ReleaseRuleRetypesATapAndCancelsALongerHold) {
  auto client = request("ls");
  tick();
  ASSERT_TRUE(testenv::waitUntil([&] { return promptVisible(); }));
  // `handledAfter`: how long after the press the release is handled; a main thread that was busy
  // through a long press handles both together, and the key events' own times still tell it.
  struct Case {
    int digit;
    double heldFor;
    double handledAfter;
    bool retyped;
  };
  for (const Case& c : {Case{1, 0.3, 0.3, true}, Case{3, 1.0, 1.0, false}, Case{2, 1.0, 0.05, false}}) {
    ASSERT_EQ(runtime->beginDigitPress(c.digit), DigitPressOutcome::consume);
    clock->advance(c.handledAfter);
    runtime->keyHoldPass();
    EXPECT_FALSE(digitReleaseRule(*runtime, c.digit + 1, c.heldFor));  // not the digit held: nothing changes
    EXPECT_TRUE(runtime->keyHoldDigit().has_value());
    EXPECT_EQ(digitReleaseRule(*runtime, c.digit, c.heldFor), c.retyped) << c.digit;
    EXPECT_EQ(runtime->keyHoldDigit(), std::nullopt);
    EXPECT_FALSE(digitReleaseRule(*runtime, c.digit, c.heldFor));  // already released
  }
  clock->advance(3);
  runtime->keyHoldPass();
  QTest::qWait(100);
  EXPECT_FALSE(client->closed());
}

TEST_F(RuntimeFixture, KeysRouteByTheSituation) {
  struct Case {
    const char* name;
    QString command;
    bool promptShown;
    DecisionKey key;
    bool used;
    std::optional<QString> answer;
  };
  const Case cases[] = {
      {"escape passes", "ls", true, DecisionKey::escape(), true, "pass"},
      {"escape with the prompt hidden", "ls", false, DecisionKey::escape(), false, std::nullopt},
      {"return on a permission", "ls", true, DecisionKey::returnKey(), false, std::nullopt},
      {"digit 3 denies", "ls", true, DecisionKey::digitKey(3), true, "deny"},
      {"digit 5 is no row", "ls", true, DecisionKey::digitKey(5), false, std::nullopt},
      {"a vetoed allow is used up", "sudo ls", true, DecisionKey::digitKey(1), true, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    runtime->showPromptOverlay = [&c] { return c.promptShown; };
    auto client = request(c.command);
    tick();
    ASSERT_EQ(testenv::waitUntil([&] { return promptVisible(); }, std::chrono::milliseconds(c.promptShown ? 5000 : 300)),
              c.promptShown);
    EXPECT_EQ(runtime->handleDecisionKey(c.key), c.used);
    if (c.answer) {
      ASSERT_TRUE(testenv::waitUntil([&] { return client->closed(); }));
      EXPECT_EQ(client->reply()["decision"].toString(), *c.answer);
    } else {
      QTest::qWait(100);
      EXPECT_FALSE(client->closed());
      app->resolve(app->pending().first(), Decision::deny);
      ASSERT_TRUE(testenv::waitUntil([&] { return client->closed(); }));
    }
    tick();
  }
}

TEST_F(RuntimeFixture, DigitFiveIsIgnoredAndASecondDecisionCancelsAHold) {
  auto first = request("ls");
  tick();
  ASSERT_TRUE(testenv::waitUntil([&] { return promptVisible(); }));
  EXPECT_EQ(runtime->beginDigitPress(5), DigitPressOutcome::ignored);
  ASSERT_EQ(runtime->beginDigitPress(1), DigitPressOutcome::consume);
  auto second = request("pwd");
  tick();
  EXPECT_EQ(runtime->keyHoldDigit(), std::nullopt);
  clock->advance(2.5);
  runtime->keyHoldPass();
  QTest::qWait(100);
  EXPECT_FALSE(first->closed());
  EXPECT_FALSE(second->closed());
}

TEST_F(RuntimeFixture, KeysTakenFollowThePromptAndTheHook) {
  EXPECT_TRUE(runtime->wantedDecisionKeys().isEmpty());
  auto client = request("ls");
  tick();
  ASSERT_TRUE(testenv::waitUntil([&] { return promptVisible(); }));
  KeyGrabSet expected;
  expected.escape = true;
  expected.digits = {1, 2, 3, 4};
  EXPECT_EQ(runtime->wantedDecisionKeys(), expected);
  client.reset();
  ASSERT_TRUE(testenv::waitUntil([&] { return !app->hookDisconnectedIDs().isEmpty(); }));
  EXPECT_TRUE(runtime->wantedDecisionKeys().isEmpty());  // a gone hook takes no key
}

TEST_F(RuntimeFixture, ClosedPromptStaysClosedForItsDecisionUntilAnotherArrives) {
  auto first = request("ls");
  tick();
  ASSERT_TRUE(testenv::waitUntil([&] { return promptVisible(); }));
  runtime->dismissPromptOverlay();
  EXPECT_FALSE(promptVisible());
  for (int i = 0; i < 3; ++i) tick();
  EXPECT_FALSE(promptVisible());
  EXPECT_TRUE(runtime->wantedDecisionKeys().isEmpty());  // Escape reaches the focused application again
  auto second = request("pwd");
  tick();
  EXPECT_TRUE(testenv::waitUntil([&] { return promptVisible(); }));
  EXPECT_FALSE(first->closed());
}
