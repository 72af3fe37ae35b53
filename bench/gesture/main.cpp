// The gesture path's own cost, the detector left out, against the 50 ms frame budget:
//   worker: one fake 640x480 frame through the replay detector and the pose processor (throttle,
//           classification of each hand, the target gate, smoothing), the detector's own time
//           subtracted;
//   main:   the processed frame published into the hand engine (hands, then the result);
//   tick:   the runtime's 33 ms tick with a permission request waiting and a pose being held.
#include <QApplication>
#include <QJsonDocument>
#include <QJsonObject>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

#include "../common/waiting_request.h"
#include "catalog/session_title.h"
#include "gestures/generated_camera_source.h"
#include "decisions/gesture_controller.h"
#include "gestures/hand_engine.h"
#include "gestures/hand_pose_processor.h"
#include "gestures/replay_hand_pose_detector.h"
#include "kit/paths.h"
#include "decisions/view/prompt_overlay_controller.h"
#include "interaction/standalone_runtime_parts.h"
#include "voice/speech_recognizer.h"
#include "decisions/app_state.h"

namespace {

using BenchClock = std::chrono::steady_clock;

double microsecondsSince(BenchClock::time_point start) {
  return std::chrono::duration<double, std::micro>(BenchClock::now() - start).count();
}

// The replay detector, timed, so that its share can be taken out of the worker's.
class TimedDetector : public HandPoseDetector {
 public:
  explicit TimedDetector(const QByteArray& recording) : replay_(recording) {}
  Detection detect(const QImage& image, int orientation) override {
    const auto start = BenchClock::now();
    Detection answer = replay_.detect(image, orientation);
    spentMicroseconds += microsecondsSince(start);
    return answer;
  }
  double spentMicroseconds = 0;

 private:
  ReplayHandPoseDetector replay_;
};

// A clock that moves on by the throttle's spacing at every reading, so that every frame passes.
class FrameSpacedClock : public MonotonicClock {
 public:
  std::chrono::nanoseconds now() const override { return std::chrono::milliseconds(50) * ++readings_; }

 private:
  mutable std::int64_t readings_ = 0;
};


}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QCoreApplication::setOrganizationName(QStringLiteral("Ambrel"));
  QCoreApplication::setApplicationName(QStringLiteral("ambrel"));
  if (argc < 2) {
    std::fprintf(stderr, "usage: bench_gesture STREAM.jsonl [frames]\n");
    return 2;
  }
  const auto recording = ReplayHandPoseDetector::readRecording(QString::fromLocal8Bit(argv[1]));
  if (!recording) {
    std::fprintf(stderr, "bench_gesture: cannot read %s\n", argv[1]);
    return 2;
  }
  const int frames = argc > 2 ? std::max(1, std::atoi(argv[2])) : 20000;

  // Worker: every frame 0.05 s after the last, so that each one is processed. Once with the
  // generated frame's shared picture, once with a 640x480 picture copied per frame, as a camera
  // frame's conversion would.
  const CameraFrame shared = GeneratedCameraSource::plainFrame(QSize(640, 480), true);
  const QImage picture = shared.image();
  const CameraFrame copied{[picture] { return picture.copy(); }, true};
  std::vector<HandPoseProcessor::Output> outputs;
  outputs.reserve(size_t(frames));
  double worker[2] = {0, 0};
  double detectorShare = 0;
  for (int pass = 0; pass < 2; ++pass) {
    auto detector = std::make_shared<TimedDetector>(*recording);
    HandPoseProcessor processor(detector, std::make_shared<FrameSpacedClock>());
    const CameraFrame& frame = pass == 0 ? shared : copied;
    const auto start = BenchClock::now();
    for (int i = 0; i < frames; ++i)
      if (auto out = processor.process(frame); out && pass == 0) outputs.push_back(std::move(*out));
    worker[pass] = (microsecondsSince(start) - detector->spentMicroseconds) / frames;
    detectorShare = detector->spentMicroseconds / frames;
  }

  // Main thread: publication into the engine.
  HandEngine engine(HandEngineBackend::replay(*recording));
  auto start = BenchClock::now();
  for (const HandPoseProcessor::Output& out : outputs) {
    engine.publishHands(out.hands);
    engine.publishResult(out.result);
  }
  const double publish = microsecondsSince(start) / double(outputs.size());

  // The tick, with a request waiting and the engine showing the held pose.
  AppState appState(&SessionTitle::ofRequest);
  const int client = awaitWaitingRequest(appState, "bench_gesture");
  if (client < 0) return 1;
  GestureController controller;
  SpeechRecognizer speech;
  PromptOverlayController prompt;
  StandaloneRuntimeParts parts;
  std::unique_ptr<RuntimeCoordinator> made = parts.make(&appState, &engine, &controller, &speech, {}, nullptr, &prompt);
  RuntimeCoordinator& runtime = *made;
  runtime.tick();  // takes in the pending list once
  start = BenchClock::now();
  for (int i = 0; i < frames; ++i) runtime.tick();
  const double tick = microsecondsSince(start) / frames;
  if (client >= 0) ::close(client);

  std::printf("gesture path, %d frames (detector excluded), budget 50000 us per frame\n", frames);
  std::printf("  worker per processed frame   %8.2f us   (replay detector itself %.2f us)\n", worker[0], detectorShare);
  std::printf("    with the picture copied    %8.2f us\n", worker[1]);
  std::printf("  main thread per frame        %8.2f us\n", publish);
  std::printf("  main thread per tick         %8.2f us   (status: %s)\n", tick,
              controller.statusMessage().toLocal8Bit().constData());
  return 0;
}
