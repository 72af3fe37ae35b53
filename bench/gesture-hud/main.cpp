// bench_gesture_hud: the hand engine on 640 × 480 frames at 30 fps answered from a recording, with
// the gesture HUD shown over it as the runtime shows it. For every published frame it times, on
// the main thread, the runtime's `show` with nothing changed and the HUD's repaint (the preview's
// conversion of the frame included). Then it hides the HUD for a while and counts the frames the
// preview converted meanwhile. Targets: the per-frame median under 2 ms, `show` under 20 µs, and
// no conversion while hidden.
#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "decisions/gesture_controller.h"
#include "gestures/camera_source.h"
#include "gestures/hand_engine.h"
#include "gestures/replay_hand_pose_detector.h"
#include "gestures/view/camera_preview_view.h"
#include "gestures/view/gesture_hud_controller.h"
#include "gestures/view/gesture_hud_view.h"
#include "kit/clocks/monotonic_clock.h"

namespace {

// Frames of a camera's size at a camera's rate.
class VgaSource : public CameraSource {
 public:
  VgaSource() {
    QImage picture(640, 480, QImage::Format_ARGB32);
    picture.fill(QColor(60, 60, 60));
    frame_ = CameraFrame{[picture] { return picture; }, true};
    timer_.setTimerType(Qt::PreciseTimer);
    timer_.setInterval(33);
    QObject::connect(&timer_, &QTimer::timeout, [this] { deliver(frame_); });
  }
  void start() override {
    QTimer::singleShot(0, [this] {
      timer_.start();
      if (onStarted) onStarted();
    });
  }
  void stop(std::function<void()> done) override {
    timer_.stop();
    QTimer::singleShot(0, [done = std::move(done)] {
      if (done) done();
    });
  }

 private:
  CameraFrame frame_;
  QTimer timer_;
};

double median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

void runFor(int ms) {
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc < 2) {
    std::fprintf(stderr, "usage: bench_gesture_hud RECORDING [seconds]\n");
    return 2;
  }
  const std::optional<QByteArray> recording = ReplayHandPoseDetector::readRecording(QString::fromLocal8Bit(argv[1]));
  if (!recording) {
    std::fprintf(stderr, "bench_gesture_hud: cannot read %s\n", argv[1]);
    return 1;
  }
  const int seconds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 20;
  HandEngine hands(HandEngineBackend{[] { return std::make_unique<VgaSource>(); },
                                     std::make_shared<ReplayHandPoseDetector>(*recording), systemMonotonicClock(), false});
  GestureController gestures;
  GestureHUDController hud;
  hands.start(false);
  runFor(500);
  hud.show(&hands, &gestures, false, true);
  std::vector<double> frameTimes, showTimes;
  QObject::connect(&hands, &HandEngine::frameTickChanged, [&] {
    const auto begin = std::chrono::steady_clock::now();
    hud.show(&hands, &gestures, false, true);
    const auto shown = std::chrono::steady_clock::now();
    hud.view()->repaint();
    const auto painted = std::chrono::steady_clock::now();
    showTimes.push_back(std::chrono::duration<double, std::micro>(shown - begin).count());
    frameTimes.push_back(std::chrono::duration<double, std::milli>(painted - begin).count());
  });
  runFor(seconds * 1000);
  const quint64 convertedShown = hud.view()->preview()->framesConverted();
  hud.hide();
  const quint64 before = hud.view()->preview()->framesConverted();
  const quint64 receivedBefore = hud.view()->preview()->framesReceived();
  QObject::disconnect(&hands, &HandEngine::frameTickChanged, nullptr, nullptr);
  runFor(3000);
  std::printf("gesture HUD over 640x480 frames at 30 fps, %d s, %zu frames published\n", seconds, frameTimes.size());
  std::printf("  per frame (show + repaint)  median %.3f ms (target under 2 ms)\n", median(frameTimes));
  std::printf("  show with nothing changed   median %.2f us (target under 20 us)\n", median(showTimes));
  std::printf("  frames converted while shown %llu\n", static_cast<unsigned long long>(convertedShown));
  std::printf("  hidden 3 s: %llu frames received, %llu converted (target 0)\n",
              static_cast<unsigned long long>(hud.view()->preview()->framesReceived() - receivedBefore),
              static_cast<unsigned long long>(hud.view()->preview()->framesConverted() - before));
  hands.stop();
  runFor(300);
  return 0;
}
