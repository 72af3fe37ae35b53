#include <gtest/gtest.h>

#include <QFile>

#include "gestures/swipe_detector.h"
#include "gestures/wave_detector.h"
#include "kit/debug_log.h"

namespace {

QString lastLogLine(const QString& event) {
  QFile file(DebugLog::logFile());
  if (!file.open(QIODevice::ReadOnly)) return {};
  QString found;
  for (const QString& line : QString::fromUtf8(file.readAll()).split('\n'))
    if (line.contains(' ' + event + ' ')) found = line;
  return found;
}

// Feeds (x, pose) samples `step` seconds apart from `start`; returns the results of each update.
QList<std::optional<SwipeDetector::Swipe>> swipe(SwipeDetector& detector, const QList<double>& xs,
                                                 const QList<GestureKind>& poses,
                                                 const QList<GestureKind>& requiring, double start,
                                                 double step = 0.1) {
  QList<std::optional<SwipeDetector::Swipe>> results;
  for (qsizetype i = 0; i < xs.size(); ++i)
    results.append(detector.update(QPointF(xs[i], 0.5), poses.value(i, GestureKind::palm), requiring,
                                   start + step * double(i)));
  return results;
}

}  // namespace

TEST(SwipeDetector, ConsistentStrokeFiresAtTheFourthSampleThenCoolsDown) {
  SwipeDetector detector;
  const auto results = swipe(detector, {0.30, 0.37, 0.44, 0.52}, {}, {}, 10.0);
  EXPECT_EQ(results.value(2), std::nullopt);
  EXPECT_EQ(results.value(3), SwipeDetector::Swipe::right);
  EXPECT_TRUE(detector.samples.isEmpty());
  const QString line = lastLogLine("swipe_evaluated");
  for (const char* field : {"dir=\"right\"", "dx=\"0.22\"", "consistency=\"1.00\"", "poseMatch=\"1.00\"",
                            "samples=\"4\"", "fired=\"true\""})
    EXPECT_TRUE(line.contains(QLatin1String(field))) << field << " in " << line.toStdString();
  // Within the 1.2 s cooldown nothing is even sampled.
  EXPECT_EQ(detector.update(QPointF(0.1, 0.5), GestureKind::palm, {}, 11.0), std::nullopt);
  EXPECT_TRUE(detector.samples.isEmpty());
  // After it, a leftward stroke reports left.
  EXPECT_EQ(swipe(detector, {0.8, 0.7, 0.6, 0.5}, {}, {}, 12.0).last(), SwipeDetector::Swipe::left);
}

TEST(SwipeDetector, ShortTravelInconsistentStepsOrTooFewPosesDoNotFire) {
  struct Case {
    const char* name;
    QList<double> xs;
    QList<GestureKind> poses;
    QList<GestureKind> requiring;
    bool fires;
  };
  const QList<GestureKind> appSwitch{GestureKind::lShape, GestureKind::thumbsUp};
  using G = GestureKind;
  const Case cases[] = {
      {"net travel 0.19", {0.30, 0.37, 0.42, 0.49}, {}, {}, false},
      {"steps against the travel", {0.30, 0.50, 0.40, 0.60, 0.52}, {}, {}, false},
      {"one of four poses match (0.25)", {0.30, 0.37, 0.44, 0.52}, {G::thumbsUp, G::palm, G::palm, G::palm}, appSwitch,
       false},
      {"two of four poses match (0.5)", {0.30, 0.37, 0.44, 0.52}, {G::thumbsUp, G::lShape, G::palm, G::palm},
       appSwitch, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SwipeDetector detector;
    const auto results = swipe(detector, c.xs, c.poses, c.requiring, 5.0);
    EXPECT_EQ(results.last().has_value(), c.fires);
  }
  const QString line = lastLogLine("swipe_evaluated");
  EXPECT_TRUE(line.contains("poseMatch=\"0.50\"")) << line.toStdString();
  EXPECT_TRUE(line.contains(QStringLiteral("poses=\"%1\"").arg(GestureKinds::rawValue(G::thumbsUp) +
                                                                GestureKinds::rawValue(G::lShape) +
                                                                GestureKinds::rawValue(G::palm) +
                                                                GestureKinds::rawValue(G::palm))))
      << line.toStdString();
}

TEST(SwipeDetector, LostHandDropsTheSamplesAndOldOnesLeaveTheWindow) {
  SwipeDetector detector;
  swipe(detector, {0.30, 0.35}, {}, {}, 1.0);
  EXPECT_EQ(detector.update(std::nullopt, GestureKind::none, {}, 1.3), std::nullopt);
  EXPECT_TRUE(detector.samples.isEmpty());
  EXPECT_TRUE(lastLogLine("swipe_samples_dropped").contains("samplesDropped=\"2\""));
  // A sample exactly 0.55 s old stays; an older one goes.
  detector.update(QPointF(0.3, 0.5), GestureKind::palm, {}, 2.0);
  detector.update(QPointF(0.3, 0.5), GestureKind::palm, {}, 2.55);
  EXPECT_EQ(detector.samples.size(), 2);
  detector.update(QPointF(0.3, 0.5), GestureKind::palm, {}, 2.56);
  EXPECT_EQ(detector.samples.size(), 2);
  detector.reset();
  EXPECT_TRUE(detector.samples.isEmpty());
}

namespace {

bool wave(WaveDetector& detector, const QList<double>& xs, GestureKind pose, double start, double step = 0.1) {
  bool fired = false;
  for (qsizetype i = 0; i < xs.size(); ++i)
    fired = detector.update(QPointF(xs[i], 0.5), pose, start + step * double(i));
  return fired;
}

const QList<double> threeReversals{0.40, 0.50, 0.40, 0.50, 0.40, 0.42};

}  // namespace

TEST(WaveDetector, OpenHandSwingingWithThreeReversalsWavesThenCoolsDown) {
  WaveDetector detector;
  EXPECT_TRUE(wave(detector, threeReversals, GestureKind::five, 1.0));
  const QString line = lastLogLine("wave_evaluated");
  for (const char* field : {"reversals=\"3\"", "openRatio=\"1.00\"", "samples=\"6\"", "fired=\"true\""})
    EXPECT_TRUE(line.contains(QLatin1String(field))) << field << " in " << line.toStdString();
  EXPECT_FALSE(wave(detector, threeReversals, GestureKind::five, 1.6));  // inside the 1.5 s cooldown
  EXPECT_TRUE(detector.samples.isEmpty());
  EXPECT_TRUE(wave(detector, threeReversals, GestureKind::four, 3.2));  // after it, from new samples
}

TEST(WaveDetector, SmallSwingsFewReversalsClosedHandsOrALostHandDoNotWave) {
  struct Case {
    const char* name;
    QList<double> xs;
    GestureKind pose;
  };
  const Case cases[] = {
      {"swings under 0.045", {0.40, 0.44, 0.40, 0.44, 0.40, 0.44, 0.40}, GestureKind::five},
      {"two reversals", {0.40, 0.50, 0.40, 0.50, 0.50, 0.50}, GestureKind::five},
      {"closed hand", threeReversals, GestureKind::fist},
      {"five samples", {0.40, 0.50, 0.40, 0.50, 0.40}, GestureKind::five},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WaveDetector detector;
    EXPECT_FALSE(wave(detector, c.xs, c.pose, 1.0));
  }
  EXPECT_TRUE(lastLogLine("wave_evaluated").contains("openRatio=\"0.00\""));

  WaveDetector detector;
  wave(detector, {0.40, 0.50, 0.40, 0.50, 0.40}, GestureKind::five, 1.0);
  EXPECT_FALSE(detector.update(std::nullopt, GestureKind::none, 1.5));
  EXPECT_TRUE(detector.samples.isEmpty());
}
