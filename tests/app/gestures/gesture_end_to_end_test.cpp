// Held gestures answer the agent end to end: the real hook server, the real pawlet fed the agent's
// permission request, the runtime's loop, and the hand engine on a fake camera at 30 fps whose
// frames a detector answers with hands made to measure.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

#include "decisions/gesture_controller.h"
#include "gestures/hand_engine.h"
#include "gestures/replay_hand_pose_detector.h"
#include "fake_camera_source.h"
#include "posed_hand_detector.h"
#include "decisions/view/prompt_overlay_controller.h"
#include "decisions/policy.h"
#include "kit/localization_manager.h"
#include "support/pawlet_asker.h"
#include "interaction/runtime_coordinator.h"
#include "support/runtime_rig.h"
#include "decisions/app_state.h"
#include "support/test_env.h"
#include "synthetic_hands.h"
#include "voice/speech_recognizer.h"

namespace {

using namespace std::chrono_literals;
using overlaytest::Pawlet;

// Inside the default target once mirrored.
constexpr QPointF kPalm{0.5, 0.7};

class GestureEndToEndTest : public ::testing::Test {
 protected:
  void SetUp() override {
    LocalizationManager::shared().setCurrentLanguage(UILanguage::english);
    project = testenv::home() + "/src/shop";
    ASSERT_TRUE(QDir().mkpath(project));
    app = std::make_unique<AppState>();
    ASSERT_TRUE(testenv::waitUntil([&] { return app->serverStatus().startsWith("ouvindo"); }));
  }
  void TearDown() override {
    if (runtime) runtime->stop();
  }
  // The engine, the controller and the runtime's loop, with gestures on.
  void startLoop(std::shared_ptr<HandPoseDetector> detector) {
    engine = std::make_unique<HandEngine>(HandEngineBackend{rig.factory(), std::move(detector), nullptr, false});
    const DenylistCheck denylist = [this](const QString& summary) { return policy.blockedPattern(summary); };
    runtime = runtimeRig.make(app.get(), engine.get(), &gestures, &speech, denylist, nullptr, &prompt);
    runtime->shortcutsEnabled = [] { return true; };
    QObject::connect(&gestures, &GestureController::changed, [this] {
      if (statuses.isEmpty() || statuses.last() != gestures.statusMessage()) statuses.append(gestures.statusMessage());
    });
    runtime->start();
    // Over the runtime's own reaction (it hides the HUD), which start() installed.
    engine->onAutomaticStop = [this] {
      ++automaticStops;
      runningAtAutomaticStop = engine->isRunning();
    };
  }
  void pose(GestureKind kind) { posed->pose({SyntheticHands::pose(kind, kPalm)}); }
  // The agent's Bash permission request from the fixture, in a project folder of the test's own.
  std::unique_ptr<Pawlet> ask(const QString& command = {}) {
    QJsonObject request =
        QJsonDocument::fromJson(testenv::readFile(testenv::source("tests/app/decisions/fixtures/permission_request_bash.json")))
            .object();
    request["cwd"] = project;
    if (!command.isEmpty()) {
      QJsonObject input = request["tool_input"].toObject();
      input["command"] = command;
      request["tool_input"] = input;
    }
    const qsizetype before = app->pending().size();
    auto pawlet = std::make_unique<Pawlet>(request);
    EXPECT_TRUE(testenv::waitUntil([&] { return app->pending().size() == before + 1; }, testenv::kSlowWait));
    return pawlet;
  }

  QString project;
  std::unique_ptr<AppState> app;
  Policy policy;
  FakeCameraRig rig;
  std::shared_ptr<PosedHandDetector> posed = std::make_shared<PosedHandDetector>();
  std::unique_ptr<HandEngine> engine;
  GestureController gestures;
  SpeechRecognizer speech;
  PromptOverlayController prompt;
  runtimetest::RuntimeRig runtimeRig;
  std::unique_ptr<RuntimeCoordinator> runtime;
  int automaticStops = 0;
  bool runningAtAutomaticStop = true;
  QStringList statuses;  // every status the controller showed, in order
};

TEST_F(GestureEndToEndTest, ReplayedThumbsUpAllowsAndTheCameraComesAndGoes) {
  const auto stream = ReplayHandPoseDetector::readRecording(testenv::source("tools/prompt-preview/streams/thumbs-up.jsonl"));
  ASSERT_TRUE(stream.has_value());
  startLoop(std::make_shared<ReplayHandPoseDetector>(*stream));
  EXPECT_FALSE(engine->isRunning());

  auto pawlet = ask();
  QElapsedTimer sinceRequest;
  sinceRequest.start();
  ASSERT_TRUE(testenv::waitUntil([&] { return engine->isRunning(); }, testenv::kSlowWait));
  EXPECT_TRUE(engine->isAutomaticSession());
  ASSERT_TRUE(testenv::waitUntil([&] { return pawlet->finished(); }, testenv::kSlowWait));
  const qint64 took = sinceRequest.elapsed();
  EXPECT_GE(took, 2000);
  EXPECT_LT(took, 8000);
  EXPECT_EQ(pawlet->exitCode(), 0);
  EXPECT_EQ(pawlet->decision()["behavior"].toString(), "allow");
  EXPECT_FALSE(pawlet->decision().contains("updatedPermissions"));
  // The result shows until the next tick, which finds the list empty.
  EXPECT_TRUE(statuses.contains(QStringLiteral("\U0001F44D \u2192 allow"))) << statuses.join(" | ").toStdString();

  // The list is empty: the automatic capture stops, and says so once, after it is off.
  ASSERT_TRUE(testenv::waitUntil([&] { return automaticStops == 1; }, testenv::kSlowWait));
  EXPECT_FALSE(runningAtAutomaticStop);
  EXPECT_FALSE(engine->isRunning());
  QTest::qWait(300);
  EXPECT_EQ(automaticStops, 1);

  // A capture the user started stays on when the list empties.
  engine->start(false);
  ASSERT_TRUE(testenv::waitUntil([&] { return engine->isRunning(); }, testenv::kSlowWait));
  auto second = ask();
  ASSERT_TRUE(testenv::waitUntil([&] { return second->finished(); }, testenv::kSlowWait));
  EXPECT_EQ(second->decision()["behavior"].toString(), "allow");
  QTest::qWait(500);
  EXPECT_TRUE(engine->isRunning());
  EXPECT_EQ(automaticStops, 1);
}

TEST_F(GestureEndToEndTest, EachDecisionGestureGivesItsOutput) {
  startLoop(posed);
  struct Case {
    GestureKind kind;
    QString behavior;
    QString message;  // of a deny
    bool withRule;
  };
  const std::vector<Case> cases{{GestureKind::one, "allow", {}, false},
                                {GestureKind::two, "allow", {}, true},
                                {GestureKind::thumbsDown, "deny", "Negado via ambrel", false},
                                {GestureKind::three, "deny", "Negado via ambrel", false},
                                {GestureKind::four, "deny", "Cancelado via ambrel", false}};
  for (const Case& c : cases) {
    pose(c.kind);
    auto pawlet = ask();
    const std::optional<QString> rule = app->pending().first().standingPermissionRule;
    ASSERT_TRUE(testenv::waitUntil([&] { return pawlet->finished(); }, testenv::kSlowWait)) << int(c.kind);
    const QJsonObject decision = pawlet->decision();
    EXPECT_EQ(decision["behavior"].toString(), c.behavior) << int(c.kind);
    if (!c.message.isEmpty()) {
      EXPECT_EQ(decision["message"].toString(), c.message);
    }
    // Allow always: the app sends the request's standing rule, which pawlet hands the agent to
    // keep in the project's local settings.
    EXPECT_EQ(decision.contains("updatedPermissions"), c.withRule) << int(c.kind);
    if (c.withRule) {
      ASSERT_EQ(rule, QStringLiteral("Bash(npm run build:*)"));
      const QJsonObject update = decision["updatedPermissions"].toArray().first().toObject();
      EXPECT_EQ(update["destination"].toString(), "localSettings");
      EXPECT_EQ(update["rules"].toArray().first().toObject(),
                (QJsonObject{{"toolName", "Bash"}, {"ruleContent", "npm run build:*"}}));
    }
    EXPECT_EQ(decision.contains("interrupt"), c.kind == GestureKind::four);
    // Between requests the camera goes off again.
    ASSERT_TRUE(testenv::waitUntil([&] { return !engine->isRunning(); }, testenv::kSlowWait));
  }
}

TEST_F(GestureEndToEndTest, DenylistedAllowThenDenyAndTheNextRequestNeedsItsOwnHold) {
  startLoop(posed);
  pose(GestureKind::thumbsUp);
  auto risky = ask(QStringLiteral("sudo ls"));
  auto next = ask(QStringLiteral("ls"));
  // The refusal shows until the next tick starts a new hold.
  const QString blocked = localizedFormat("Denylist Blocked Hold", {R"(\bsudo\b)"});
  bool refused = false;
  QObject::connect(&gestures, &GestureController::changed, [&] { refused = refused || gestures.statusMessage() == blocked; });
  ASSERT_TRUE(testenv::waitUntil([&] { return refused; }, testenv::kSlowWait));
  QTest::qWait(300);
  EXPECT_FALSE(risky->finished());
  // When each answer is given, on the app's side (pawlet's exit comes later on a loaded machine).
  QElapsedTimer clock;
  clock.start();
  QList<qint64> answeredAt;
  qsizetype listed = app->pending().size();
  QObject::connect(app.get(), &AppState::pendingChanged, [&] {
    if (app->pending().size() < listed) answeredAt.append(clock.elapsed());
    listed = app->pending().size();
  });
  pose(GestureKind::thumbsDown);
  ASSERT_TRUE(testenv::waitUntil([&] { return risky->finished(); }, testenv::kSlowWait));
  EXPECT_EQ(risky->decision()["behavior"].toString(), "deny");

  // The next request in line: a thumbs-down kept up answers it only after a full hold of its own.
  ASSERT_TRUE(testenv::waitUntil([&] { return next->finished(); }, testenv::kSlowWait));
  EXPECT_EQ(next->decision()["behavior"].toString(), "deny");
  ASSERT_EQ(answeredAt.size(), 2);
  EXPECT_GE(answeredAt[1] - answeredAt[0], 1900);
}

TEST_F(GestureEndToEndTest, PawletGoneMidHold) {
  startLoop(posed);
  pose(GestureKind::thumbsUp);
  auto pawlet = ask();
  ASSERT_TRUE(testenv::waitUntil([&] { return gestures.holdTracker().holdProgress() > 0.2; }, testenv::kSlowWait));
  pawlet.reset();  // killed
  ASSERT_TRUE(testenv::waitUntil([&] { return !app->hookDisconnectedIDs().isEmpty(); }, testenv::kSlowWait));
  // Gestures are read once per camera frame: from the next frame on, every tick while the request
  // stays listed shows the keyboard hint, and no hold runs.
  ASSERT_TRUE(testenv::waitUntil([&] { return gestures.statusMessage() == localized("Hook Disconnected Use Keyboard"); },
                                 testenv::kSlowWait));
  int ticks = 0;
  QElapsedTimer watching;
  watching.start();
  while (watching.elapsed() < 1500 && !app->pending().isEmpty()) {
    QTest::qWait(33);
    if (app->pending().isEmpty()) break;
    ++ticks;
    EXPECT_EQ(gestures.statusMessage(), localized("Hook Disconnected Use Keyboard"));
    EXPECT_EQ(gestures.holdTracker().holdProgress(), 0);
  }
  EXPECT_GT(ticks, 10);
}

}  // namespace
