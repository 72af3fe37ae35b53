// hand-detect [--lite] [--models DIR] IMAGE...   the hands of each picture and their gestures
// hand-detect --record DIR [--count N]           saves N camera stills (default 10), one a second
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QTimer>
#include <cstdio>
#include <memory>
#include <string_view>

#include "gestures/gesture_classifier.h"
#include "gestures/gesture_kind.h"
#include "gestures/landmark_hand_pose_detector.h"
#include "gestures/qt_camera_source.h"

namespace {

int detectIn(const QStringList& images, const QString& models, bool lite) {
  LandmarkHandPoseDetector detector(HandModelFiles::in(models, lite));
  QString error;
  if (!detector.load(&error)) {
    std::fprintf(stderr, "hand-detect: the models do not load: %s\n", qPrintable(error));
    return 1;
  }
  int failures = 0;
  for (const QString& path : images) {
    const QImage image(path);
    if (image.isNull()) {
      std::fprintf(stderr, "%s: not a picture\n", qPrintable(path));
      ++failures;
      continue;
    }
    detector.resetTracking();  // every picture stands alone: the palm model runs on each
    const auto hands = detector.detect(image, 1);
    const auto& t = detector.lastTimings();
    std::printf("%s %dx%d: convert %.2f ms, palm %.2f ms, landmarks %.2f ms\n", qPrintable(path), image.width(), image.height(),
                t.convert, t.palm, t.landmarks);
    if (!hands) {
      std::printf("  detection failed\n");
      ++failures;
      continue;
    }
    std::printf("  %zu hand(s)\n", hands->size());
    for (std::size_t h = 0; h < hands->size(); ++h) {
      const HandObservation& hand = (*hands)[h];
      // The classifier's reading is what a fixture made from this picture expects.
      std::printf("  hand %zu, presence %.3f, gesture %s (x, y from the lower left):\n", h + 1, hand.joint(HandJoint::wrist)->confidence,
                  qPrintable(GestureKinds::rawValue(GestureClassifier::classify(hand))));
      for (std::size_t j = 0; j < HandJoints::count; ++j) {
        const auto& joint = hand.joint(static_cast<HandJoint>(j));
        if (joint) std::printf("    %2zu  %.4f  %.4f\n", j, joint->point.x(), joint->point.y());
      }
    }
  }
  return failures == 0 ? 0 : 1;
}

int record(QCoreApplication& app, const QString& folder, int count) {
  if (!QDir().mkpath(folder)) {
    std::fprintf(stderr, "hand-detect: cannot make %s\n", qPrintable(folder));
    return 1;
  }
  QtCameraSource camera;
  int saved = 0;
  qint64 lastSaved = -1;
  QElapsedTimer clock;
  clock.start();
  camera.onFailed = [&app](CameraSource::Failure) {
    std::fprintf(stderr, "hand-detect: no camera\n");
    app.exit(1);
  };
  camera.onFrame = [&](CameraFrame frame) {
    if (saved >= count || (lastSaved >= 0 && clock.elapsed() - lastSaved < 1000) || !frame.hasImage()) return;
    const QImage still = frame.image();
    const QString path = QDir(folder).filePath(QStringLiteral("still-%1.jpg").arg(saved + 1, 3, 10, QLatin1Char('0')));
    if (!still.save(path, "JPEG", 90)) return;
    std::printf("%s\n", qPrintable(path));
    lastSaved = clock.elapsed();
    if (++saved == count) camera.stop([&app] { app.exit(0); });
  };
  camera.start();
  return app.exec();
}

}  // namespace

int main(int argc, char** argv) {
  // Only the camera needs a display; pictures are looked at without one.
  bool recording = false;
  for (int i = 1; i < argc; ++i) recording = recording || std::string_view(argv[i]).starts_with("--record");
  std::unique_ptr<QCoreApplication> application =
      recording ? std::make_unique<QGuiApplication>(argc, argv) : std::make_unique<QCoreApplication>(argc, argv);
  QCoreApplication& app = *application;
  QCommandLineParser parser;
  parser.setApplicationDescription(QStringLiteral("The hand-landmark detector on pictures, or camera stills saved for fixtures."));
  parser.addHelpOption();
  const QCommandLineOption lite(QStringLiteral("lite"), QStringLiteral("Run the lite models instead of the full ones."));
  const QCommandLineOption models(QStringLiteral("models"), QStringLiteral("The folder of the hand models."), QStringLiteral("DIR"),
                                  HandModelFiles::installedFolder());
  const QCommandLineOption recordTo(QStringLiteral("record"), QStringLiteral("Save camera stills in DIR."), QStringLiteral("DIR"));
  const QCommandLineOption count(QStringLiteral("count"), QStringLiteral("How many stills to save."), QStringLiteral("N"),
                                 QStringLiteral("10"));
  parser.addOptions({lite, models, recordTo, count});
  parser.addPositionalArgument(QStringLiteral("IMAGE"), QStringLiteral("Pictures to look at."), QStringLiteral("IMAGE..."));
  parser.process(app);
  if (parser.isSet(recordTo)) return record(app, parser.value(recordTo), std::max(1, parser.value(count).toInt()));
  if (parser.positionalArguments().isEmpty()) parser.showHelp(2);
  return detectIn(parser.positionalArguments(), parser.value(models), parser.isSet(lite));
}
