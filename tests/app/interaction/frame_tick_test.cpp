#include <QJsonArray>
#include <QTest>

#include "runtime_fixture.h"

using namespace runtimetest;
using overlaytest::HookClient;
using namespace std::chrono_literals;

TEST_F(RuntimeFixture, TicksWithoutANewFrameAdvanceNothing) {
  frame(QPointF(0.42, 0.7), GestureKind::five);
  ASSERT_EQ(runtime->waveDetector().samples.size(), 1);
  for (int i = 0; i < 3; ++i) {
    clock->advance(0.1);
    tick();
  }
  EXPECT_EQ(runtime->waveDetector().samples.size(), 1);
  frame(QPointF(0.55, 0.7), GestureKind::five);
  EXPECT_EQ(runtime->waveDetector().samples.size(), 2);
  // A hand outside the gesture region counts as no hand for the wave.
  frame(QPointF(0.05, 0.7), GestureKind::five);
  EXPECT_TRUE(runtime->waveDetector().samples.isEmpty());
}

TEST_F(RuntimeFixture, WavePassesTheFrontDecisionAndTheNextIsAnnouncedInTheSameTick) {
  auto first = request("ls");
  auto second = request("pwd");
  const QUuid secondID = app->pending()[1].id;
  tick();
  ASSERT_EQ(spoken.size(), 1);  // the front one, once
  wave();
  ASSERT_TRUE(testenv::waitUntil([&] { return first->closed(); }));
  EXPECT_EQ(first->reply()["decision"].toString(), "pass");
  ASSERT_EQ(app->pending().size(), 1);
  EXPECT_FALSE(second->closed());
  ASSERT_EQ(spoken.size(), 2);
  EXPECT_EQ(spoken.last().id, secondID);
  EXPECT_EQ(spoken.last().tick, ticks);  // announced by the tick whose wave passed the first
}

TEST_F(RuntimeFixture, WaveWhileDictatingOnlyStopsTheDictation) {
  auto client = request("ls");
  tick();
  speech.listen();
  wave();
  EXPECT_FALSE(speech.isListening());
  QTest::qWait(200);
  EXPECT_FALSE(client->closed());
  EXPECT_EQ(app->pending().size(), 1);
}

TEST_F(RuntimeFixture, WaveWithNothingPendingStopsTheCameraAndHidesTheHUD) {
  ASSERT_TRUE(startCamera(false));
  tick();
  EXPECT_TRUE(rig.hud.isShown());  // the camera came on and the HUD setting is on
  wave();
  EXPECT_TRUE(testenv::waitUntil([&] { return !engine->isRunning(); }));
  EXPECT_FALSE(rig.hud.isShown());
}

TEST_F(RuntimeFixture, TheHUDShowsOnlyWhileTheCameraRuns) {
  // A request with the camera off: no HUD over the screen, only the prompt.
  auto client = request("ls");
  tick();
  ASSERT_EQ(app->pending().size(), 1);
  EXPECT_FALSE(rig.hud.isShown());
  // The camera comes on: the HUD with it; it goes off: the HUD leaves, the decision still open.
  ASSERT_TRUE(startCamera(false));
  tick();
  EXPECT_TRUE(rig.hud.isShown());
  engine->stop();
  ASSERT_TRUE(testenv::waitUntil([&] { return !engine->isRunning(); }));
  EXPECT_FALSE(rig.hud.isShown());
  runtime->presentHUD();
  EXPECT_FALSE(rig.hud.isShown());
  EXPECT_EQ(app->pending().size(), 1);
}

TEST_F(RuntimeFixture, AutomaticCameraStopsWhenTheHooksGoAUserStartedOneStays) {
  for (bool automatic : {true, false}) {
    SCOPED_TRACE(automatic ? "automatic" : "user-started");
    auto client = request("ls");
    ASSERT_TRUE(startCamera(automatic));
    tick();
    client.reset();  // the hook command goes away
    ASSERT_TRUE(testenv::waitUntil([&] { return !app->hookDisconnectedIDs().isEmpty(); }));
    tick();
    if (automatic)
      EXPECT_TRUE(testenv::waitUntil([&] { return !engine->isRunning(); }));
    else
      EXPECT_TRUE(engine->isRunning());
    engine->stop();
    ASSERT_TRUE(testenv::waitUntil([&] { return !engine->isRunning() && app->pending().isEmpty(); }, 6s));
    tick();
  }
}

TEST_F(RuntimeFixture, SleepPausesTheCameraAndWakeBringsItAndTheHUDBack) {
  ASSERT_TRUE(startCamera(false));
  tick();
  runtime->start();  // installs the suspend and resume reactions
  runtime->powerMonitor().onSuspend(PowerSuspendMonitor::Reason::systemSleep);
  EXPECT_TRUE(engine->isSuspended());
  EXPECT_FALSE(rig.hud.isShown());
  ASSERT_TRUE(testenv::waitUntil([&] { return !engine->isRunning(); }));
  runtime->powerMonitor().onResume(PowerSuspendMonitor::Reason::systemSleep);
  EXPECT_TRUE(testenv::waitUntil([&] { return engine->isRunning(); }));
  EXPECT_TRUE(rig.hud.isShown());
}

TEST_F(RuntimeFixture, WakeWordListensOnlyWhenEnabledAndDictationIsIdle) {
  runtime->wakeWordEnabled = [] { return true; };
  tick();
  EXPECT_TRUE(rig.wakeWord.isActive());
  speech.listen();
  tick();
  EXPECT_FALSE(rig.wakeWord.isActive());
  speech.cancel();
  tick();
  EXPECT_TRUE(rig.wakeWord.isActive());  // back by itself
  runtime->wakeWordEnabled = [] { return false; };
  tick();
  EXPECT_FALSE(rig.wakeWord.isActive());
}

TEST_F(RuntimeFixture, DictationStopsWhenAPermissionIsInFront) {
  speech.listen();
  auto client = request("ls");
  tick();
  EXPECT_FALSE(speech.isListening());
}

TEST_F(RuntimeFixture, HeldFingerCountAnswersTheQuestionInFrontAndNotAPermissionBehindIt) {
  gestures.setClock(clock);
  QJsonArray options;
  for (const char* label : {"Red", "Green"}) options.append(QJsonObject{{"label", label}, {"description", ""}});
  const QJsonObject question{{"question", "Which colour?"}, {"header", "Colour"}, {"options", options},
                             {"multiSelect", false}};
  auto asked = std::make_unique<HookClient>(QJsonObject{
      {"hook_event_name", "PreToolUse"}, {"session_id", "abcdef123456"}, {"cwd", "/tmp/q"},
      {"tool_name", "AskUserQuestion"}, {"tool_input", QJsonObject{{"questions", QJsonArray{question}}}}});
  ASSERT_TRUE(testenv::waitUntil([&] { return app->pending().size() == 1; }));
  auto permission = request("ls");
  tick();
  // Two fingers held 2 s: the question's second option, never "allow always" for the permission.
  for (int i = 0; i <= 20; ++i) frame(QPointF(0.5, 0.7), GestureKind::two);
  ASSERT_TRUE(testenv::waitUntil([&] { return asked->closed(); }));
  EXPECT_EQ(asked->reply()["answers"].toObject()["Which colour?"].toString(), "Green");
  QTest::qWait(100);
  EXPECT_FALSE(permission->closed());
}
