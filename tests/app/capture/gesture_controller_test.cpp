#include "capture/gesture_controller.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QSettings>

#include "capture/gesture_hold_tracker.h"
#include "support/hook_client.h"
#include "support/shell/app_state.h"
#include "support/test_env.h"

namespace {

using overlaytest::HookClient;

TEST(GestureHoldTrackerTest, HoldThenCooldown) {
  GestureHoldTracker tracker(2.0, 1.0);
  EXPECT_FALSE(tracker.update(GestureKind::two, 0.0));
  EXPECT_FALSE(tracker.update(GestureKind::two, 1.0));
  EXPECT_EQ(tracker.holdingGesture(), GestureKind::two);
  EXPECT_DOUBLE_EQ(tracker.holdProgress(), 0.5);
  // A different pose starts over.
  EXPECT_FALSE(tracker.update(GestureKind::three, 1.5));
  EXPECT_EQ(tracker.holdProgress(), 0);
  EXPECT_EQ(tracker.update(GestureKind::three, 3.5), GestureKind::three);
  EXPECT_EQ(tracker.holdingGesture(), GestureKind::none);
  // Nothing during the cooldown, then a fresh hold.
  EXPECT_FALSE(tracker.update(GestureKind::three, 4.0));
  EXPECT_EQ(tracker.holdProgress(), 0);
  EXPECT_FALSE(tracker.update(GestureKind::three, 4.6));
  EXPECT_FALSE(tracker.update(GestureKind::three, 6.0));
  EXPECT_EQ(tracker.update(GestureKind::three, 6.6), GestureKind::three);
}

QJsonObject questionRequest(int count, bool multi) {
  QJsonArray questions;
  for (int i = 0; i < count; ++i) {
    QJsonArray options;
    for (const char* label : {"Red", "Green", "Blue"}) options.append(QJsonObject{{"label", label}, {"description", ""}});
    questions.append(QJsonObject{{"question", QString("Pick %1").arg(i)}, {"header", "Colour"}, {"options", options},
                                 {"multiSelect", multi && i == 0}});
  }
  return {{"hook_event_name", "PreToolUse"}, {"session_id", "abcdef123456"}, {"cwd", "/tmp/q"},
          {"tool_name", "AskUserQuestion"}, {"tool_input", QJsonObject{{"questions", questions}}}};
}

class QuestionSessionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    app = std::make_unique<AppState>();
    ASSERT_TRUE(testenv::waitUntil([&] { return app->serverStatus().startsWith("ouvindo"); }));
  }
  std::unique_ptr<HookClient> ask(int count, bool multi) {
    auto client = std::make_unique<HookClient>(questionRequest(count, multi));
    EXPECT_TRUE(testenv::waitUntil([&] { return !app->pending().isEmpty(); }));
    return client;
  }
  std::unique_ptr<AppState> app;
  GestureController gestures;
};

TEST_F(QuestionSessionTest, SingleQuestionIsSentAtOnce) {
  auto client = ask(1, false);
  const PendingDecision d = app->pending().first();
  ASSERT_EQ(d.kind, PendingDecision::Kind::question);
  gestures.clickQuestionOption(7, d, *app);  // no such option
  EXPECT_TRUE(gestures.answers().isEmpty());
  gestures.clickQuestionOption(1, d, *app);
  ASSERT_TRUE(testenv::waitUntil([&] { return client->closed(); }));
  EXPECT_EQ(client->reply()["decision"].toString(), "answer");
  EXPECT_EQ(client->reply()["answers"].toObject()["Pick 0"].toString(), "Green");
  EXPECT_TRUE(gestures.answers().isEmpty());
}

TEST_F(QuestionSessionTest, SeveralQuestionsEndInReview) {
  auto client = ask(3, true);
  const PendingDecision d = app->pending().first();
  // Multi-select: ticks in any order, answered in option order.
  gestures.clickQuestionOption(2, d, *app);
  gestures.clickQuestionOption(0, d, *app);
  gestures.clickQuestionOption(1, d, *app);
  gestures.clickQuestionOption(1, d, *app);  // untick
  EXPECT_EQ(gestures.selectedOptionIndices(), QSet<int>({0, 2}));
  gestures.clickQuestionConfirm(d, *app);
  EXPECT_EQ(gestures.questionIndex(), 1);
  gestures.submitTypedAnswer("   ", d, *app);
  EXPECT_EQ(gestures.questionIndex(), 1);
  gestures.submitTypedAnswer("  teal \n", d, *app);
  EXPECT_EQ(gestures.questionIndex(), 2);
  EXPECT_FALSE(gestures.isReviewing());
  gestures.clickQuestionOption(0, d, *app);
  EXPECT_TRUE(gestures.isReviewing());
  EXPECT_EQ(gestures.answerSummary(0, d), "Red, Blue");
  EXPECT_EQ(gestures.answerSummary(1, d), "teal");
  gestures.clickQuestionOption(1, d, *app);  // ignored in review
  EXPECT_EQ(gestures.answerSummary(2, d), "Red");
  gestures.goToQuestion(1, 3);
  EXPECT_FALSE(gestures.isReviewing());
  gestures.goToReview(3);
  gestures.submitAllAnswers(d, *app);
  ASSERT_TRUE(testenv::waitUntil([&] { return client->closed(); }));
  const QJsonObject answers = client->reply()["answers"].toObject();
  EXPECT_EQ(answers["Pick 0"].toString(), "Red, Blue");
  EXPECT_EQ(answers["Pick 1"].toString(), "teal");
  EXPECT_EQ(answers["Pick 2"].toString(), "Red");
}

TEST(GestureControllerTest, KeyHoldPublishesOnlyChanges) {
  GestureController gestures;
  QSignalSpy spy(&gestures, &GestureController::changed);
  gestures.setKeyHold(1, 0.25);
  gestures.setKeyHold(1, 0.25);
  EXPECT_EQ(spy.count(), 1);
  EXPECT_EQ(gestures.keyHoldOptionIndex(), 1);
  gestures.setKeyHold(std::nullopt, 0);
  EXPECT_EQ(spy.count(), 2);
}

}  // namespace
