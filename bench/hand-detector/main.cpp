// Per-frame latency of the hand-landmark detector at 640×480 on its two-thread pool: the palm and
// landmark models together (a frame without a tracked hand) and the landmark model alone (a
// tracked hand), for the full and the lite pair; the model load; and as baselines the replay
// detector and the RGB conversion alone. Prints median and p95 in milliseconds.
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

#include "gestures/landmark_hand_pose_detector.h"
#include "gestures/landmarks/hand_crop.h"
#include "gestures/replay_hand_pose_detector.h"

namespace {

struct Figures {
  double median;
  double p95;
};

Figures measure(int frames, const std::function<void(int)>& work) {
  std::vector<double> times;
  work(0);  // warm up caches and buffers
  for (int i = 0; i < frames; ++i) {
    QElapsedTimer timer;
    timer.start();
    work(i);
    times.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
  }
  std::sort(times.begin(), times.end());
  return {times[times.size() / 2], times[std::min(times.size() - 1, times.size() * 95 / 100)]};
}

void print(const char* name, Figures figures) { std::printf("%-44s median %7.2f ms   p95 %7.2f ms\n", name, figures.median, figures.p95); }

// The rendered hands of the landmarks tests (640×480): both have a hand, so the landmark model
// runs on every frame.
std::vector<QImage> benchFrames(const QString& fixtures) {
  std::vector<QImage> frames;
  for (const char* name : {"open-palm.jpg", "open-palm-tilted.jpg"}) {
    QImage image(QDir(fixtures).filePath(QString::fromLatin1(name)));
    if (image.isNull()) {
      std::fprintf(stderr, "bench_hand_detector: cannot read %s in %s\n", name, qPrintable(fixtures));
      std::exit(1);
    }
    frames.push_back(image);
  }
  return frames;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (argc < 3) {
    std::fprintf(stderr, "usage: bench_hand_detector MODEL_DIR FIXTURE_DIR [frames]\n");
    return 2;
  }
  const QString models = QString::fromLocal8Bit(argv[1]);
  const int frames = argc > 3 ? std::max(10, std::atoi(argv[3])) : 200;
  const std::vector<QImage> images = benchFrames(QString::fromLocal8Bit(argv[2]));
  const QImage& frame = images[0];
  std::printf("%d frames of 640x480, %zu threads\n", frames, LandmarkHandPoseDetector::threadCount);

  print("RGB conversion alone", measure(frames, [&](int i) {
          const QImage rgb = images[static_cast<std::size_t>(i) % images.size()].convertToFormat(QImage::Format_RGB888);
          if (rgb.isNull()) std::abort();
        }));
  QByteArray line = "{\"hands\":[[";
  for (int j = 0; j < 21; ++j) line += QByteArray(j ? "," : "") + "[0.5,0.5,0.9]";
  line += "]]}\n";
  ReplayHandPoseDetector replay(line);
  print("replay detector", measure(frames, [&](int) { replay.detect(frame, 1); }));

  // The crop warp alone, at the landmark model's size.
  const QImage rgbFrame = frame.convertToFormat(QImage::Format_RGB888);
  std::vector<float> tensor(224 * 224 * 3);
  const HandRect warp{QPointF(0.5, 0.55), 300.0 / 640, 300.0 / 480, 0.2};
  print("crop warp to 224x224 alone", measure(frames, [&](int) {
          if (!HandCrop::sample(rgbFrame, warp, 224, tensor)) std::abort();
        }));

  bool chosenWithinTarget = false;
  for (const bool lite : {false, true}) {
    const char* pair = lite ? "lite" : "full";
    LandmarkHandPoseDetector detector(HandModelFiles::in(models, lite));
    QElapsedTimer loading;
    loading.start();
    QString error;
    if (!detector.load(&error)) {
      std::fprintf(stderr, "bench_hand_detector: %s models do not load: %s\n", pair, qPrintable(error));
      return 1;
    }
    std::printf("%s: models loaded in %.1f ms\n", pair, static_cast<double>(loading.nsecsElapsed()) / 1e6);
    // Without tracking: every frame from scratch (conversion, the palm model, the landmark model
    // on each hand found). With tracking: the hand followed from frame to frame, landmarks only.
    const Figures untracked = measure(frames, [&](int i) {
      detector.resetTracking();
      if (!detector.detect(images[static_cast<std::size_t>(i) % images.size()], 1)) std::abort();
    });
    detector.resetTracking();
    const Figures tracked = measure(frames, [&](int) {
      if (!detector.detect(images[0], 1)) std::abort();
    });
    print(qPrintable(QStringLiteral("%1: palm + landmarks (no tracking)").arg(QLatin1String(pair))), untracked);
    print(qPrintable(QStringLiteral("%1: landmarks only (tracking)").arg(QLatin1String(pair))), tracked);
    if (lite == LandmarkHandPoseDetector::useLiteModels) chosenWithinTarget = untracked.p95 <= 33.0;
  }
  std::printf("target p95 <= 33 ms without tracking for the app's pair (%s): %s\n",
              LandmarkHandPoseDetector::useLiteModels ? "lite" : "full", chosenWithinTarget ? "met" : "NOT met");
  return 0;
}
