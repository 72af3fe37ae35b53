// The hand engine's lifecycle on a fake camera: manual and automatic captures, suspension and
// resumption, stale starts, failures, and what a stop keeps of the published state.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include "gestures/hand_engine.h"
#include "gestures/landmark_hand_pose_detector.h"
#include "gestures/unavailable_hand_pose_detector.h"
#include "fake_camera_source.h"
#include "posed_hand_detector.h"
#include "stepped_clock.h"
#include "kit/localization_manager.h"
#include "support/test_env.h"
#include "synthetic_hands.h"

namespace {

using namespace std::chrono_literals;
using Outcome = FakeCameraSource::StartOutcome;

class HandEngineTest : public ::testing::Test {
 protected:
  // A camera that needs no access; `script` decides how it starts and stops.
  void make(FakeCameraSource::Script script = {}) {
    rig.script = script;
    engine = std::make_unique<HandEngine>(HandEngineBackend{rig.factory(), detector, clock, false});
    engine->onAutomaticStop = [this] {
      ++automaticStops;
      runningAtAutomaticStop = engine->isRunning();
    };
  }
  bool waitRunning(bool running, std::chrono::milliseconds timeout = 5s) {
    return testenv::waitUntil([&] { return engine->isRunning() == running; }, timeout);
  }
  // Lets queued work run for a while.
  void settle(int ms = 100) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  }
  // Pushes one frame 0.05 s after the last and waits for its result.
  void frame() {
    const std::uint64_t before = engine->frameTick();
    clock->advance(0.05);
    rig.source->pushFrame();
    ASSERT_TRUE(testenv::waitUntil([&] { return engine->frameTick() == before + 1; }, 5s));
  }

  FakeCameraRig rig;
  std::shared_ptr<PosedHandDetector> detector = std::make_shared<PosedHandDetector>();
  std::shared_ptr<SteppedClock> clock = std::make_shared<SteppedClock>(10);
  std::unique_ptr<HandEngine> engine;
  int automaticStops = 0;
  bool runningAtAutomaticStop = true;
};

TEST_F(HandEngineTest, ManualAndAutomaticCaptures) {
  make();
  // An automatic start while a manual capture runs leaves it manual.
  engine->start(false);
  ASSERT_TRUE(waitRunning(true));
  EXPECT_FALSE(engine->isAutomaticSession());
  engine->start(true);
  settle();
  EXPECT_FALSE(engine->isAutomaticSession());
  EXPECT_EQ(rig.source->starts, 1);
  engine->stop();
  ASSERT_TRUE(waitRunning(false));
  EXPECT_EQ(automaticStops, 0);

  // A manual start while an automatic capture runs makes it manual.
  engine->start(true);
  ASSERT_TRUE(waitRunning(true));
  EXPECT_TRUE(engine->isAutomaticSession());
  engine->start(false);
  EXPECT_FALSE(engine->isAutomaticSession());
  engine->stop();
  ASSERT_TRUE(waitRunning(false));
  EXPECT_EQ(automaticStops, 0);

  // An automatic capture's stop tells once, after isRunning is false.
  engine->start(true);
  ASSERT_TRUE(waitRunning(true));
  engine->stop();
  ASSERT_TRUE(testenv::waitUntil([&] { return automaticStops == 1; }, 5s));
  EXPECT_FALSE(runningAtAutomaticStop);
  settle();
  EXPECT_EQ(automaticStops, 1);
}

TEST_F(HandEngineTest, SuspensionRemembersWhatToBringBack) {
  make();
  // Suspended while an automatic capture runs: stopped, told, and restarted as automatic.
  engine->start(true);
  ASSERT_TRUE(waitRunning(true));
  engine->suspend(QStringLiteral("sleep"));
  EXPECT_EQ(engine->pendingResume(), true);
  ASSERT_TRUE(waitRunning(false));
  EXPECT_EQ(automaticStops, 1);
  EXPECT_TRUE(engine->resume(QStringLiteral("sleep")));
  ASSERT_TRUE(waitRunning(true));
  EXPECT_TRUE(engine->isAutomaticSession());
  EXPECT_FALSE(engine->pendingResume().has_value());
  engine->stop();
  ASSERT_TRUE(waitRunning(false));

  // Suspended while idle: nothing to bring back; a second suspension and a stray resume do nothing.
  engine->suspend(QStringLiteral("lock"));
  EXPECT_FALSE(engine->pendingResume().has_value());
  engine->suspend(QStringLiteral("sleep"));
  EXPECT_FALSE(engine->resume(QStringLiteral("lock")));
  EXPECT_FALSE(engine->resume(QStringLiteral("lock")));
  settle();
  EXPECT_FALSE(engine->isRunning());

  // Starts while suspended only record the wish; a manual one wins.
  const int starts = rig.source->starts;
  engine->suspend(QStringLiteral("display-sleep"));
  engine->start(true);
  EXPECT_EQ(engine->pendingResume(), true);
  engine->start(false);
  engine->start(true);
  EXPECT_EQ(engine->pendingResume(), false);
  settle();
  EXPECT_EQ(rig.source->starts, starts);
  EXPECT_TRUE(engine->resume(QStringLiteral("display-sleep")));
  ASSERT_TRUE(waitRunning(true));
  EXPECT_FALSE(engine->isAutomaticSession());
}

// A suspension whose stop takes 3 s: the resume does not claim a restart it cannot promise; the
// restart follows the stop's end, exactly once.
TEST_F(HandEngineTest, ResumeWaitsForASlowStop) {
  make({Outcome::starts, 0, 3000, 30, true});
  engine->start(true);
  ASSERT_TRUE(waitRunning(true));
  QList<bool> changes;
  QObject::connect(engine.get(), &HandEngine::runningChanged, [&](bool on) { changes.append(on); });
  engine->suspend(QStringLiteral("sleep"));
  settle(200);
  EXPECT_TRUE(engine->isRunning());  // the stop is still under way
  EXPECT_FALSE(engine->resume(QStringLiteral("sleep")));
  EXPECT_EQ(engine->pendingResume(), true);
  ASSERT_TRUE(testenv::waitUntil([&] { return changes.size() == 2; }, 10s));
  EXPECT_EQ(changes, QList<bool>({false, true}));
  EXPECT_TRUE(engine->isAutomaticSession());
  settle(500);
  EXPECT_EQ(rig.source->starts, 2);
  EXPECT_EQ(automaticStops, 1);
}

TEST_F(HandEngineTest, StopThatNeverFinishesKeepsTheWish) {
  make({Outcome::starts, 0, std::nullopt, 30, true});
  engine->start(false);
  ASSERT_TRUE(waitRunning(true));
  engine->suspend(QStringLiteral("lock"));
  EXPECT_FALSE(engine->resume(QStringLiteral("lock")));
  settle(300);
  EXPECT_EQ(engine->pendingResume(), false);
  EXPECT_EQ(rig.source->starts, 1);
  // A start asked for meanwhile waits for the stop too, and starts nothing.
  engine->start(false);
  settle(200);
  EXPECT_EQ(rig.source->starts, 1);
}

// A stop (or suspension) while a start is under way makes that start stale: when the camera comes
// up anyway it is taken down and the engine never reports it running.
TEST_F(HandEngineTest, StaleStartsNeverRun) {
  for (const bool suspend : {false, true}) {
    make({Outcome::starts, 300, 0, 30, true});
    engine->start(true);
    ASSERT_TRUE(testenv::waitUntil([&] { return rig.source && rig.source->starts == 1; }, 5s));
    bool everRan = false;
    QObject::connect(engine.get(), &HandEngine::runningChanged, [&](bool on) { everRan = everRan || on; });
    if (suspend) engine->suspend(QStringLiteral("sleep"));
    else engine->stop();
    settle(800);
    EXPECT_FALSE(everRan) << suspend;
    EXPECT_FALSE(engine->isRunning()) << suspend;
    EXPECT_FALSE(rig.source->active()) << suspend;
    EXPECT_EQ(rig.source->stops, 2) << suspend;  // the stop itself, then the stale start's teardown
    if (suspend) {
      // The start was wanted: it comes back with the resume.
      EXPECT_EQ(engine->pendingResume(), true);
      EXPECT_TRUE(engine->resume(QStringLiteral("sleep")));
      EXPECT_TRUE(waitRunning(true));
    }
    engine.reset();
  }
}

// A start that comes back while an earlier, stale start of the camera is still coming up: the
// camera reports "up" twice, and the capture that runs stays up, camera and engine alike.
TEST_F(HandEngineTest, LateReportOfAStaleStartLeavesTheNewCaptureUp) {
  make({Outcome::starts, 300, 0, 30, true});
  engine->start(true);
  ASSERT_TRUE(testenv::waitUntil([&] { return rig.source && rig.source->starts == 1; }, 5s));
  engine->suspend(QStringLiteral("lock"));
  engine->resume(QStringLiteral("lock"));
  ASSERT_TRUE(testenv::waitUntil([&] { return rig.source->starts == 2; }, 5s));
  ASSERT_TRUE(waitRunning(true));
  settle(800);
  EXPECT_TRUE(engine->isRunning());
  EXPECT_TRUE(rig.source->active());
  EXPECT_TRUE(engine->isAutomaticSession());
}

TEST_F(HandEngineTest, StartFailures) {
  LocalizationManager::shared().setCurrentLanguage(UILanguage::english);
  const std::vector<std::pair<Outcome, QString>> cases{{Outcome::unavailable, localized("Camera Unavailable")},
                                                        {Outcome::videoOutput, localized("Video Output Failed")}};
  for (const auto& [outcome, text] : cases) {
    make({outcome, 0, 0, 30, true});
    engine->start(true);
    ASSERT_TRUE(testenv::waitUntil([&] { return engine->errorMessage().has_value(); }, 5s));
    EXPECT_EQ(*engine->errorMessage(), text);
    EXPECT_FALSE(engine->showOpenSettings());
    EXPECT_FALSE(engine->isRunning());
    // A failed start keeps the kind of capture it was; the next start clears the error.
    EXPECT_TRUE(engine->isAutomaticSession());
    rig.source->script.outcome = Outcome::starts;
    engine->start(false);
    ASSERT_TRUE(waitRunning(true));
    EXPECT_FALSE(engine->errorMessage().has_value());
    engine.reset();
  }
}

TEST_F(HandEngineTest, PublishesFramesAndAStopKeepsTheLastHands) {
  make({Outcome::starts, 0, 0, 0, true});
  engine->start(false);
  ASSERT_TRUE(waitRunning(true));
  detector->pose({SyntheticHands::pose(GestureKind::thumbsUp, {0.5, 0.7}), SyntheticHands::pose(GestureKind::fist, {0.2, 0.7})});
  QStringList order;
  QObject::connect(engine.get(), &HandEngine::handsChanged, [&] { order.append("hands"); });
  QObject::connect(engine.get(), &HandEngine::frameTickChanged, [&](std::uint64_t t) {
    if (t) order.append("result");
  });
  for (int i = 0; i < 4; ++i) frame();
  EXPECT_EQ(engine->lastGesture(), GestureKind::none);
  EXPECT_EQ(engine->lastConfidenceLabel(), localized("Stabilizing"));
  frame();
  EXPECT_EQ(engine->lastGesture(), GestureKind::thumbsUp);
  EXPECT_EQ(engine->lastConfidenceLabel(), QStringLiteral("\U0001F44D"));
  EXPECT_EQ(engine->rawGesture(), GestureKind::thumbsUp);
  EXPECT_TRUE(engine->handDetected());
  EXPECT_EQ(engine->frameTick(), 5u);
  ASSERT_EQ(engine->hands().size(), 2);
  EXPECT_EQ(engine->fistHandCount(), 1);
  EXPECT_EQ(engine->okHandCount(), 0);
  EXPECT_EQ(order, QStringList({"hands", "result", "hands", "result", "hands", "result", "hands", "result", "hands", "result"}));
  EXPECT_EQ(detector->lastOrientation(), 5);

  engine->stop();
  ASSERT_TRUE(waitRunning(false));
  EXPECT_EQ(engine->lastGesture(), GestureKind::none);
  EXPECT_TRUE(engine->lastConfidenceLabel().isEmpty());
  EXPECT_FALSE(engine->handDetected());
  EXPECT_EQ(engine->frameTick(), 0u);
  EXPECT_EQ(engine->hands().size(), 2);
  EXPECT_TRUE(engine->handPosition().has_value());
  EXPECT_TRUE(engine->indexTipPosition().has_value());
  EXPECT_EQ(engine->rawGesture(), GestureKind::thumbsUp);

  // A frame that arrives after the stop is never published.
  clock->advance(0.05);
  rig.source->pushFrame();
  settle(300);
  EXPECT_EQ(engine->frameTick(), 0u);
}

TEST_F(HandEngineTest, ResultsOfAnEarlierCaptureAreDropped) {
  make({Outcome::starts, 0, 0, 0, true});
  engine->start(false);
  ASSERT_TRUE(waitRunning(true));
  detector->pose({SyntheticHands::pose(GestureKind::two, {0.5, 0.7})});
  // A frame filed just before the stop: whatever the worker makes of it belongs to the old capture.
  clock->advance(0.05);
  rig.source->pushFrame();
  engine->stop();
  engine->start(false);
  ASSERT_TRUE(testenv::waitUntil([&] { return rig.source->starts == 2 && engine->isRunning(); }, 5s));
  settle(300);
  EXPECT_EQ(engine->frameTick(), 0u);
}

TEST_F(HandEngineTest, WheelGrip) {
  const auto fist = [](double x, double y) { return FrameHand{{x, y}, GestureKind::fist}; };
  const std::vector<std::tuple<const char*, QList<FrameHand>, bool>> cases{
      {"level and apart", {fist(0.3, 0.5), fist(0.7, 0.55)}, true},
      {"closer than 0.1", {fist(0.3, 0.5), fist(0.35, 0.5)}, false},
      {"more than 0.2 apart in height", {fist(0.3, 0.5), fist(0.7, 0.75)}, false},
      {"one fist", {fist(0.3, 0.5)}, false},
      {"a fist and an open hand", {fist(0.3, 0.5), FrameHand{{0.7, 0.5}, GestureKind::five}}, false},
      {"only the first two fists count", {fist(0.3, 0.5), fist(0.35, 0.5), fist(0.8, 0.5)}, false},
  };
  for (const auto& [name, hands, grip] : cases) EXPECT_EQ(HandEngine::wheelGrip(hands), grip) << name;
}

}  // namespace

namespace {

// A start that comes while a stop is still under way (a decision answered, the next one arriving)
// brings the camera back once the stop has finished.
TEST_F(HandEngineTest, StartDuringAStopRestartsAfterIt) {
  make({Outcome::starts, 0, 400, 30, true});
  engine->start(true);
  ASSERT_TRUE(waitRunning(true));
  QList<bool> changes;
  QObject::connect(engine.get(), &HandEngine::runningChanged, [&](bool on) { changes.append(on); });
  engine->stop();
  EXPECT_TRUE(engine->isStopping());
  engine->start(true);
  settle(100);
  EXPECT_EQ(rig.source->starts, 1);
  ASSERT_TRUE(testenv::waitUntil([&] { return changes.size() == 2; }, 5s));
  EXPECT_EQ(changes, QList<bool>({false, true}));
  EXPECT_FALSE(engine->isStopping());
  EXPECT_TRUE(engine->isAutomaticSession());
  EXPECT_EQ(rig.source->starts, 2);
  // A stop before the first one finished cancels the wish.
  engine->stop();
  engine->start(false);
  engine->stop();
  settle(800);
  EXPECT_FALSE(engine->isRunning());
  EXPECT_EQ(rig.source->starts, 2);
}

}  // namespace

TEST_F(HandEngineTest, MissingHandModelsLeaveTheFallbackDetectorAndSaySo) {
  LocalizationManager::shared().setCurrentLanguage(UILanguage::english);
  QTemporaryDir models;
  HandEngineBackend missing = HandEngineBackend::standard(models.path());
  EXPECT_TRUE(missing.handModelMissing);
  EXPECT_TRUE(std::dynamic_pointer_cast<UnavailableHandPoseDetector>(missing.detector));
  missing.makeSource = rig.factory();
  missing.asksCameraAccess = false;
  engine = std::make_unique<HandEngine>(missing);
  engine->start(false);
  ASSERT_TRUE(waitRunning(true));
  ASSERT_TRUE(engine->errorMessage().has_value());
  EXPECT_EQ(*engine->errorMessage(), localized("Hand Model Missing"));
  engine.reset();
  // With both model files of the chosen pair present the landmark detector is taken (their
  // contents are checked when it loads).
  const HandModelFiles chosen = HandModelFiles::in(models.path(), LandmarkHandPoseDetector::useLiteModels);
  for (const QString& path : {chosen.palm.path, chosen.landmark.path}) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  }
  const HandEngineBackend present = HandEngineBackend::standard(models.path());
  EXPECT_FALSE(present.handModelMissing);
  EXPECT_TRUE(std::dynamic_pointer_cast<LandmarkHandPoseDetector>(present.detector));
}
