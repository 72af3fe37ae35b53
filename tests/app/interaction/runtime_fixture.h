// The runtime coordinator over the real hook server, prompt and hand engine (its camera a stand-in
// that sends no frames of its own), on a clock the test moves. Camera frames are published straight
// into the engine, as its worker does.
#pragma once

#include <gtest/gtest.h>

#include <QSettings>
#include <memory>

#include "gestures/camera_permission.h"
#include "decisions/gesture_controller.h"
#include "gestures/hand_engine.h"
#include "fake_camera_source.h"
#include "kit/widgets/keyable_panel.h"
#include "decisions/view/prompt_overlay_controller.h"
#include "posed_hand_detector.h"
#include "stepped_clock.h"
#include "support/hook_client.h"
#include "support/runtime_rig.h"
#include "screen/loupe_model.h"
#include "decisions/app_state.h"
#include "support/test_env.h"
#include "voice/speech_recognizer.h"

namespace runtimetest {

// Dictation that listens when told to, as the recogniser would once started.
class DictationStandIn : public SpeechRecognizer {
 public:
  void listen() { setState(State::listening); }
};

class RuntimeFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    QSettings().clear();
    rigCamera.script.framesPerSecond = 0;
    engine = std::make_unique<HandEngine>(
        HandEngineBackend{rigCamera.factory(), std::make_shared<PosedHandDetector>(), nullptr, false});
    app = std::make_unique<AppState>();
    ASSERT_TRUE(testenv::waitUntil([&] { return app->serverStatus().startsWith("ouvindo"); }));
    runtime = rig.make(app.get(), engine.get(), &gestures, &speech, denylist, &loupe, &prompt);
    clock = std::make_shared<SteppedClock>(100);
    runtime->setClock(clock);
    rig.speaker.isEnabled = true;
    QObject::connect(&rig.speaker, &Speaker::spoke, [this](const QString& what, const QUuid& id) {
      spoken.append({what, id, ticks});
    });
  }
  void TearDown() override {
    runtime.reset();
    prompt.hide();
  }

  std::unique_ptr<overlaytest::HookClient> request(const QString& command) {
    const qsizetype before = app->pending().size();
    auto client = std::make_unique<overlaytest::HookClient>(overlaytest::bashRequest(command));
    EXPECT_TRUE(client->connected());
    EXPECT_TRUE(testenv::waitUntil([&] { return app->pending().size() == before + 1; }));
    return client;
  }
  void tick() {
    ++ticks;
    runtime->tick();
  }
  // One camera frame: one hand at `palm` (none: no hand) showing `pose`, then a tick 0.1 s later.
  void frame(std::optional<QPointF> palm, GestureKind pose) {
    HandFrameResult result;
    result.detected = palm.has_value();
    result.palm = palm;
    result.raw = pose;
    result.stable = pose;
    engine->publishResult(result);
    clock->advance(0.1);
    tick();
  }
  // An open hand swinging side to side inside the gesture region: a wave at the sixth frame.
  void wave() {
    for (double x : {0.42, 0.55, 0.42, 0.55, 0.42, 0.43}) frame(QPointF(x, 0.7), GestureKind::five);
  }
  bool promptVisible() { return prompt.panel() && prompt.panel()->isVisible(); }
  bool startCamera(bool automatic) {
    engine->start(automatic);
    return testenv::waitUntil([&] { return engine->isRunning(); });
  }

  struct Spoken {
    QString what;
    QUuid id;
    int tick;
  };

  FakeCameraRig rigCamera;
  std::unique_ptr<HandEngine> engine;
  GestureController gestures;
  DictationStandIn speech;
  LoupeModel loupe;
  PromptOverlayController prompt;
  DenylistCheck denylist = [](const QString& s) -> std::optional<QString> {
    if (s.contains("sudo")) return QString("\\bsudo\\b");
    return std::nullopt;
  };
  std::unique_ptr<AppState> app;
  RuntimeRig rig;
  std::unique_ptr<RuntimeCoordinator> runtime;
  std::shared_ptr<SteppedClock> clock;
  QList<Spoken> spoken;
  int ticks = 0;
};

}  // namespace runtimetest
