// Per-frame latency of the hand-landmark detector at 640×480 on its two-thread pool: the palm and
// landmark models together (a frame without a tracked hand) and the landmark model alone (a
// tracked hand), for the full and the lite pair; the model load; and as baselines the replay
// detector and the RGB conversion alone. Prints median and p95 in milliseconds.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QRandomGenerator>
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

// A scene with some structure (gradients and blocks) and a noise frame, as the camera could give.
std::vector<QImage> benchFrames() {
  QImage scene(640, 480, QImage::Format_RGB32);
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) scene.setPixel(x, y, qRgb(x * 255 / 640, y * 255 / 480, ((x / 40 + y / 40) % 2) * 180));
  QImage noise(640, 480, QImage::Format_RGB32);
  QRandomGenerator random(7);
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) noise.setPixel(x, y, random.generate() | 0xff000000u);
  return {scene, noise};
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (argc < 2) {
    std::fprintf(stderr, "usage: bench_hand_detector MODEL_DIR [frames]\n");
    return 2;
  }
  const QString models = QString::fromLocal8Bit(argv[1]);
  const int frames = argc > 2 ? std::max(10, std::atoi(argv[2])) : 200;
  const std::vector<QImage> images = benchFrames();
  const QImage& frame = images[0];
  std::printf("%d frames of 640x480, %zu threads\n", frames, LandmarkHandPoseDetector::threadCount);

  print("RGB conversion alone", measure(frames, [&](int i) {
          const QImage rgb = images[static_cast<std::size_t>(i) % 2].convertToFormat(QImage::Format_RGB888);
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
    const HandRect crop{QPointF(0.5, 0.55), 300.0 / 640, 300.0 / 480, 0.2};
    // Without tracking: conversion, the palm model on the letterbox, the landmark model on a crop.
    const Figures untracked = measure(frames, [&](int i) {
      const QImage rgb = images[static_cast<std::size_t>(i) % 2].convertToFormat(QImage::Format_RGB888);
      if (!detector.palmsIn(rgb) || !detector.landmarksIn(rgb, crop)) std::abort();
    });
    // Tracking: conversion and the landmark model alone.
    const Figures tracked = measure(frames, [&](int i) {
      const QImage rgb = images[static_cast<std::size_t>(i) % 2].convertToFormat(QImage::Format_RGB888);
      if (!detector.landmarksIn(rgb, crop)) std::abort();
    });
    print(qPrintable(QStringLiteral("%1: palm + landmarks (no tracking)").arg(QLatin1String(pair))), untracked);
    print(qPrintable(QStringLiteral("%1: landmarks only (tracking)").arg(QLatin1String(pair))), tracked);
    if (lite == LandmarkHandPoseDetector::useLiteModels) chosenWithinTarget = untracked.p95 <= 33.0;
  }
  std::printf("target p95 <= 33 ms without tracking for the app's pair (%s): %s\n",
              LandmarkHandPoseDetector::useLiteModels ? "lite" : "full", chosenWithinTarget ? "met" : "NOT met");
  return 0;
}
