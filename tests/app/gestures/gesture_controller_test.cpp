#include "decisions/gesture_controller.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QSettings>
#include <QTest>

#include "gestures/generated_camera_source.h"
#include "gestures/gesture_hold_tracker.h"
#include "gestures/hand_engine.h"
#include "fake_camera_source.h"
#include "posed_hand_detector.h"
#include "stepped_clock.h"
#include "kit/localization_manager.h"
#include "support/hook_client.h"
#include "decisions/app_state.h"
#include "support/test_env.h"
#include "voice/speech_recognizer.h"
#include "app/voice/voice_fakes.h"

namespace {

using overlaytest::HookClient;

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

namespace {

using overlaytest::bashRequest;

// The permission flow against the real hook server, on the controller's own clock.
class PermissionGestureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    LocalizationManager::shared().setCurrentLanguage(UILanguage::english);
    app = std::make_unique<AppState>();
    ASSERT_TRUE(testenv::waitUntil([&] { return app->serverStatus().startsWith("ouvindo"); }));
    gestures.setClock(clock);
  }
  std::unique_ptr<HookClient> ask(const QString& command) {
    const qsizetype before = app->pending().size();
    auto client = std::make_unique<HookClient>(bashRequest(command));
    EXPECT_TRUE(testenv::waitUntil([&] { return app->pending().size() == before + 1; }));
    return client;
  }
  // One tick `seconds` after the last, showing `gesture`. Steps of an eighth of a second add up
  // exactly, so a 2 s hold takes exactly 16 steps after its first frame.
  void tick(GestureKind gesture, double seconds = 0.125) {
    clock->advance(seconds);
    gestures.handleGesture(gesture, *app, denylist, [this] { ++proactiveOpens; });
  }
  // Holds the pose for 2 s.
  void hold(GestureKind gesture) {
    for (int i = 0; i <= 16; ++i) tick(gesture);
  }

  std::unique_ptr<AppState> app;
  GestureController gestures;
  std::shared_ptr<SteppedClock> clock = std::make_shared<SteppedClock>(50);
  int proactiveOpens = 0;
  DenylistCheck denylist = [](const QString& summary) -> std::optional<QString> {
    if (summary.contains("sudo")) return QStringLiteral(R"(\bsudo\b)");
    return std::nullopt;
  };
};

TEST_F(PermissionGestureTest, HeldDecisionGesturesAnswer) {
  const std::vector<std::pair<GestureKind, QString>> table{{GestureKind::thumbsUp, "allow"}, {GestureKind::one, "allow"},
                                                           {GestureKind::two, "allow_always"}, {GestureKind::thumbsDown, "deny"},
                                                           {GestureKind::three, "deny"},      {GestureKind::four, "pass"}};
  for (const auto& [kind, decision] : table) {
    auto client = ask(QStringLiteral("ls"));
    hold(kind);
    ASSERT_TRUE(testenv::waitUntil([&] { return client->closed(); })) << decision.toStdString();
    EXPECT_EQ(client->reply()["decision"].toString(), decision);
    EXPECT_EQ(gestures.statusMessage(), GestureKinds::rawValue(kind) + QStringLiteral(" \u2192 ") + decision);
    EXPECT_EQ(gestures.holdTracker().holdingGesture(), GestureKind::none);
    ASSERT_TRUE(testenv::waitUntil([&] { return app->pending().isEmpty(); }));
  }
}

TEST_F(PermissionGestureTest, EveryRequestNeedsAFullHoldOfItsOwn) {
  auto first = ask(QStringLiteral("ls"));
  auto second = ask(QStringLiteral("pwd"));
  hold(GestureKind::one);
  ASSERT_TRUE(testenv::waitUntil([&] { return first->closed(); }));
  ASSERT_TRUE(testenv::waitUntil([&] { return app->pending().size() == 1; }));
  // The same pose kept up: 1.875 s more answer nothing, the full 2 s do.
  for (int i = 0; i < 16; ++i) tick(GestureKind::one);
  QTest::qWait(100);
  EXPECT_FALSE(second->closed());
  tick(GestureKind::one);
  ASSERT_TRUE(testenv::waitUntil([&] { return second->closed(); }));
  EXPECT_EQ(second->reply()["decision"].toString(), "allow");
}

TEST_F(PermissionGestureTest, DenylistRefusesAnAllowButNotADeny) {
  auto client = ask(QStringLiteral("sudo ls"));
  hold(GestureKind::thumbsUp);
  EXPECT_EQ(gestures.statusMessage(), localizedFormat("Denylist Blocked Hold", {R"(\bsudo\b)"}));
  EXPECT_EQ(gestures.holdTracker().holdProgress(), 0);
  QTest::qWait(100);
  EXPECT_FALSE(client->closed());
  EXPECT_EQ(app->pending().size(), 1);
  // Keeping the thumb up starts a new hold, which is refused again; a thumbs-down denies.
  hold(GestureKind::thumbsDown);
  ASSERT_TRUE(testenv::waitUntil([&] { return client->closed(); }));
  EXPECT_EQ(client->reply()["decision"].toString(), "deny");
}

TEST_F(PermissionGestureTest, StatusWhileHolding) {
  auto client = ask(QStringLiteral("ls"));
  const QString up = GestureKinds::rawValue(GestureKind::thumbsUp);
  tick(GestureKind::none);
  EXPECT_EQ(gestures.statusMessage(), localized("Permission Decision Options"));
  tick(GestureKind::thumbsUp);
  EXPECT_EQ(gestures.statusMessage(), localizedFormat("Gesture Hold Two Seconds", {up, localized("Perm Yes")}));
  tick(GestureKind::thumbsUp, 0.5);
  EXPECT_EQ(gestures.statusMessage(), localizedFormat("Hold Gesture Progress", {up, localized("Perm Yes"), "25"}));
  // A short dropout keeps showing the held pose's progress (37.5 % shows as 37).
  tick(GestureKind::none, 0.25);
  EXPECT_EQ(gestures.statusMessage(), localizedFormat("Hold Gesture Progress", {up, localized("Perm Yes"), "37"}));
  for (GestureKind kind : {GestureKind::palm, GestureKind::five, GestureKind::fist, GestureKind::ok, GestureKind::pinch,
                           GestureKind::shaka, GestureKind::horns, GestureKind::lShape, GestureKind::circleO}) {
    for (int i = 0; i < 20; ++i) tick(kind);
    EXPECT_EQ(gestures.statusMessage(), localizedFormat("Gesture Not Recognized", {GestureKinds::rawValue(kind)}));
  }
  QTest::qWait(100);
  EXPECT_FALSE(client->closed());
}

TEST_F(PermissionGestureTest, HookGoneStopsEveryHold) {
  auto client = ask(QStringLiteral("ls"));
  client->hangUp();
  ASSERT_TRUE(testenv::waitUntil([&] { return !app->hookDisconnectedIDs().isEmpty(); }));
  for (int i = 0; i < 25; ++i) {
    tick(GestureKind::thumbsUp);
    EXPECT_EQ(gestures.statusMessage(), localized("Hook Disconnected Use Keyboard"));
    EXPECT_EQ(gestures.holdTracker().holdProgress(), 0);
  }
  EXPECT_EQ(app->pending().size(), 1);
}

TEST_F(PermissionGestureTest, ShakaWithNothingPendingOpensVoice) {
  HandEngine engine(HandEngineBackend{[] { return std::make_unique<GeneratedCameraSource>(); }, nullptr, nullptr, false});
  gestures.onPendingChanged(0, engine, true);
  EXPECT_EQ(gestures.statusMessage(), localized("No Decision Pending"));
  tick(GestureKind::none);
  EXPECT_EQ(gestures.statusMessage(), localized("No Pending Voice Panel"));
  tick(GestureKind::thumbsUp);
  EXPECT_EQ(gestures.statusMessage(), localized("No Pending Voice Panel"));
  tick(GestureKind::shaka);
  tick(GestureKind::shaka);
  EXPECT_EQ(gestures.statusMessage(), localizedFormat("Open CC Voice Progress", {"6"}));
  for (int i = 0; i < 14; ++i) tick(GestureKind::shaka);
  EXPECT_EQ(proactiveOpens, 0);
  tick(GestureKind::shaka);
  EXPECT_EQ(proactiveOpens, 1);
  // Kept up: quiet for the 1 s cooldown (7 ticks), then a new full hold (the 8th tick and 16 more).
  for (int i = 0; i < 23; ++i) tick(GestureKind::shaka);
  EXPECT_EQ(proactiveOpens, 1);
  tick(GestureKind::shaka);
  EXPECT_EQ(proactiveOpens, 2);
}

TEST_F(PermissionGestureTest, PendingChangesStartAndStopOnlyAnAutomaticCamera) {
  FakeCameraRig rig;
  HandEngine engine(HandEngineBackend{rig.factory(), std::make_shared<PosedHandDetector>(), nullptr, false});
  EXPECT_EQ(GestureController().statusMessage(), localized("Awaiting Permission"));
  // Gestures off: nothing starts.
  gestures.onPendingChanged(1, engine, false);
  QTest::qWait(100);
  EXPECT_FALSE(engine.isRunning());
  EXPECT_EQ(gestures.statusMessage(), localized("Pending Decision Status"));
  gestures.onPendingChanged(1, engine, true);
  ASSERT_TRUE(testenv::waitUntil([&] { return engine.isRunning(); }));
  EXPECT_TRUE(engine.isAutomaticSession());
  gestures.onPendingChanged(0, engine, true);
  ASSERT_TRUE(testenv::waitUntil([&] { return !engine.isRunning(); }));
  // A camera the user started stays on.
  engine.start(false);
  ASSERT_TRUE(testenv::waitUntil([&] { return engine.isRunning(); }));
  gestures.onPendingChanged(2, engine, true);
  gestures.onPendingChanged(0, engine, true);
  QTest::qWait(200);
  EXPECT_TRUE(engine.isRunning());
}

TEST_F(PermissionGestureTest, SameKeyHoldTwiceNotifiesOnce) {
  int changes = 0;
  QObject::connect(&gestures, &GestureController::changed, [&] { ++changes; });
  gestures.setKeyHold(2, 0.5);
  gestures.setKeyHold(2, 0.5);
  EXPECT_EQ(changes, 1);
}

}  // namespace

namespace {

// Dictation that listens when told to, as the recogniser would once started.
// Dictation over a scripted recogniser and microphone, so that a start really listens. The
// recogniser is a base of its own so that it outlives the dictation that uses it.
struct ScriptedEngineHolder {
  voicetest::ScriptedEngine scripted;
};
class ListeningRecognizer : private ScriptedEngineHolder, public SpeechRecognizer {
 public:
  ListeningRecognizer()
      : SpeechRecognizer(&scripted,
                         std::make_unique<voicetest::FakeAudioInput>(std::make_shared<voicetest::FakeAudioInput::Log>()),
                         std::make_shared<voicetest::SettableProbe>()) {}
};

// The question flow by gesture against the real hook server, on the controller's own clock.
class QuestionGestureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    LocalizationManager::shared().setCurrentLanguage(UILanguage::english);
    app = std::make_unique<AppState>();
    ASSERT_TRUE(testenv::waitUntil([&] { return app->serverStatus().startsWith("ouvindo"); }));
    gestures.setClock(clock);
  }
  std::unique_ptr<HookClient> ask(int count, bool multi) {
    auto client = std::make_unique<HookClient>(questionRequest(count, multi));
    EXPECT_TRUE(testenv::waitUntil([&] { return !app->pending().isEmpty(); }));
    decision = app->pending().first();
    return client;
  }
  // One tick an eighth of a second after the last, showing `gesture`.
  void tick(GestureKind gesture) {
    clock->advance(0.125);
    gestures.handleQuestionGesture(gesture, decision, *app, speech);
  }
  // Ticks for `seconds` showing the pose (2 s completes a hold).
  void hold(GestureKind gesture, double seconds = 2.0) {
    for (int i = 0; i <= static_cast<int>(seconds * 8); ++i) tick(gesture);
  }
  // A fresh hold after the tracker's cooldown.
  void holdAfterCooldown(GestureKind gesture) {
    hold(GestureKind::none, 1.0);
    hold(gesture);
  }

  std::unique_ptr<AppState> app;
  GestureController gestures;
  ListeningRecognizer speech;
  PendingDecision decision;
  std::shared_ptr<SteppedClock> clock = std::make_shared<SteppedClock>(50);
};

TEST_F(QuestionGestureTest, FingerCountsAnswerASingleSelectQuestionAndOthersDoNot) {
  auto client = ask(1, false);
  // Four fingers name no option of three; a thumbs-up confirms only multi-select questions.
  for (GestureKind ignored : {GestureKind::four, GestureKind::thumbsUp, GestureKind::fist}) {
    hold(ignored, 2.5);
    EXPECT_EQ(gestures.statusMessage(), "Question 1 of 1 · hold 1 to 3 fingers · 🤙 to speak");
    EXPECT_TRUE(gestures.answers().isEmpty());
  }
  hold(GestureKind::two, 1.0);
  EXPECT_EQ(gestures.statusMessage(), "Choosing 2 (Green)… 50%");
  hold(GestureKind::two, 1.0);
  ASSERT_TRUE(testenv::waitUntil([&] { return client->closed(); }));
  EXPECT_EQ(client->reply()["decision"].toString(), "answer");
  EXPECT_EQ(client->reply()["answers"].toObject()["Pick 0"].toString(), "Green");
}

TEST_F(QuestionGestureTest, TicksConfirmedByThumbsUpThenTheReviewIsSentByThumbsUp) {
  auto client = ask(2, true);  // the first question is multi-select
  hold(GestureKind::thumbsUp);
  EXPECT_EQ(gestures.statusMessage(), "Tick at least one option first");
  holdAfterCooldown(GestureKind::three);
  EXPECT_EQ(gestures.statusMessage(), "Option 3 ✓ · 1 ticked");
  holdAfterCooldown(GestureKind::one);
  holdAfterCooldown(GestureKind::three);
  EXPECT_EQ(gestures.statusMessage(), "Option 3 ✗ · 1 ticked");
  holdAfterCooldown(GestureKind::two);
  hold(GestureKind::none, 1.0);
  hold(GestureKind::one, 1.0);
  EXPECT_EQ(gestures.statusMessage(), "Unticking 1 (Red)… 50%");
  hold(GestureKind::none, 1.0);
  EXPECT_EQ(gestures.statusMessage(), "Fingers tick options · 👍 confirms · 2 ticked");
  holdAfterCooldown(GestureKind::thumbsUp);
  EXPECT_EQ(gestures.questionIndex(), 1);
  holdAfterCooldown(GestureKind::three);
  ASSERT_TRUE(gestures.isReviewing());
  // In the review only a thumbs-up counts, and it sends everything at once.
  holdAfterCooldown(GestureKind::two);
  EXPECT_EQ(gestures.statusMessage(), "Review your 2 answers");
  EXPECT_FALSE(client->closed());
  hold(GestureKind::thumbsUp, 1.0);
  EXPECT_EQ(gestures.statusMessage(), "Sending the 2 answers… 50%");
  hold(GestureKind::thumbsUp, 1.0);
  ASSERT_TRUE(testenv::waitUntil([&] { return client->closed(); }));
  const QJsonObject answers = client->reply()["answers"].toObject();
  EXPECT_EQ(answers["Pick 0"].toString(), "Red, Green");
  EXPECT_EQ(answers["Pick 1"].toString(), "Blue");
}

TEST_F(QuestionGestureTest, ShakaStartsDictationAndWhileListeningOnlyAShakaCounts) {
  auto client = ask(1, false);
  hold(GestureKind::shaka);
  EXPECT_EQ(gestures.statusMessage(), "Microphone on: say your answer");
  EXPECT_FALSE(speech.isBusy());  // started after the tick, not inside it
  ASSERT_TRUE(testenv::waitUntil([&] { return speech.isListening(); }));
  holdAfterCooldown(GestureKind::one);
  EXPECT_EQ(gestures.statusMessage(), "Listening… hold 🤙 again to send");
  EXPECT_TRUE(gestures.answers().isEmpty());
  hold(GestureKind::shaka, 1.0);
  EXPECT_EQ(gestures.statusMessage(), "Hold 🤙 to send… 50%");
  // Nothing was dictated: no answer, the microphone closes (the hold completes on the last tick).
  hold(GestureKind::shaka, 0.875);
  EXPECT_EQ(gestures.statusMessage(), "Nothing was heard");
  EXPECT_FALSE(speech.isListening());
  EXPECT_TRUE(gestures.answers().isEmpty());
  QTest::qWait(100);
  EXPECT_FALSE(client->closed());
}

TEST_F(QuestionGestureTest, AGoneHookTakesNoGesture) {
  auto client = ask(1, false);
  hold(GestureKind::one, 1.0);
  EXPECT_GT(gestures.holdTracker().holdProgress(), 0);
  client->hangUp();
  ASSERT_TRUE(testenv::waitUntil([&] { return app->hookDisconnectedIDs().contains(decision.id); }));
  hold(GestureKind::one);
  EXPECT_EQ(gestures.statusMessage(), "The hook went away: answer in the agent's terminal");
  EXPECT_EQ(gestures.holdTracker().holdProgress(), 0);
  EXPECT_TRUE(gestures.answers().isEmpty());
}

TEST_F(QuestionGestureTest, ASessionPastTheQuestionsStartsOver) {
  auto client = ask(3, false);
  gestures.clickQuestionOption(0, decision, *app);
  ASSERT_EQ(gestures.questionIndex(), 1);
  PendingDecision shorter = decision;
  shorter.questions.resize(1);
  gestures.handleQuestionGesture(GestureKind::one, shorter, *app, speech);
  EXPECT_EQ(gestures.questionIndex(), 0);
  EXPECT_TRUE(gestures.answers().isEmpty());
}

}  // namespace
