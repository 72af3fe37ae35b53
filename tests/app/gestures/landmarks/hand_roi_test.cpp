#include <gtest/gtest.h>

#include <QImage>
#include <cmath>
#include <numbers>

#include "gestures/landmarks/hand_crop.h"
#include "gestures/landmarks/hand_roi.h"

namespace {

constexpr double pi = std::numbers::pi;
const QSize frameSize(640, 480);

QPointF rotatedAbout(QPointF centre, QPointF offset, double angle, QSize frame) {
  // `offset` in pixels (y down) turned by `angle` the same way the crops turn, back to normalised.
  const double c = std::cos(angle), s = std::sin(angle);
  return {centre.x() + (c * offset.x() - s * offset.y()) / frame.width(), centre.y() + (s * offset.x() + c * offset.y()) / frame.height()};
}

// A palm at `centre` whose fingers point along `angle` (0: up on the screen).
PalmDetection palmPointing(QPointF centre, double angle) {
  PalmDetection palm;
  palm.box = QRectF(centre.x() - 60.0 / 640, centre.y() - 60.0 / 480, 120.0 / 640, 120.0 / 480);
  palm.keypoints[0] = rotatedAbout(centre, QPointF(0, 50), angle, frameSize);
  palm.keypoints[2] = rotatedAbout(centre, QPointF(0, -50), angle, frameSize);
  palm.score = 0.9f;
  return palm;
}

// An open hand's 21 joints around `wrist`, fingers along `angle`, in pixels of the frame.
HandRoi::FrameLandmarks handPointing(QPointF wrist, double angle) {
  HandRoi::FrameLandmarks points;
  const double fingerX[5] = {-60, -30, 0, 25, 50};
  points[0] = wrist;
  for (int finger = 0; finger < 5; ++finger)
    for (int joint = 0; joint < 4; ++joint)
      points[static_cast<std::size_t>(1 + finger * 4 + joint)] =
          rotatedAbout(wrist, QPointF(fingerX[finger] * (finger == 0 ? 1.0 + 0.2 * joint : 1.0), -60.0 - 25.0 * joint), angle, frameSize);
  return points;
}

}  // namespace

TEST(HandRoi, turnsEachPalmSoItsFingersPointUpInTheCrop) {
  for (const double angle : {0.0, pi / 2, pi / 4, -3 * pi / 4}) {
    SCOPED_TRACE(angle);
    const PalmDetection palm = palmPointing(QPointF(0.5, 0.5), angle);
    const HandRect crop = HandRoi::fromPalm(palm, frameSize);
    EXPECT_NEAR(HandRoi::normalizedRadians(crop.rotation - angle), 0, 1e-9);
    // Square in pixels, 2.6 times the palm's box.
    EXPECT_NEAR(crop.width * 640, 120 * 2.6, 1e-6);
    EXPECT_NEAR(crop.height * 480, 120 * 2.6, 1e-6);
    const QPointF wrist = crop.fromFrame(palm.keypoints[0]), knuckles = crop.fromFrame(palm.keypoints[2]);
    EXPECT_NEAR(wrist.x(), 0.5, 1e-9);
    EXPECT_NEAR(knuckles.x(), 0.5, 1e-9);
    EXPECT_LT(knuckles.y(), wrist.y());
    // Shifted half the palm's height towards the fingers: the palm's centre sits below the middle.
    EXPECT_NEAR(crop.fromFrame(palm.box.center()).y(), 0.5 + 0.5 / 2.6, 1e-9);
  }
}

TEST(HandRoi, cropsAndMapsBackToTheSamePixel) {
  QImage frame(frameSize, QImage::Format_RGB888);
  frame.fill(Qt::black);
  const QPoint marker(402, 161);
  for (int dy = -1; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx) frame.setPixelColor(marker + QPoint(dx, dy), dy == 0 && dx == 0 ? Qt::white : Qt::gray);
  for (const double angle : {0.0, pi / 2, pi / 4}) {
    SCOPED_TRACE(angle);
    const HandRect crop{QPointF(380.0 / 640, 200.0 / 480), 150.0 / 640, 150.0 / 480, angle};
    const int side = 224;
    std::vector<float> tensor(side * side * 3);
    ASSERT_TRUE(HandCrop::sample(frame, crop, side, tensor));
    std::size_t brightest = 0;
    for (std::size_t i = 0; i < tensor.size(); i += 3)
      if (tensor[i] > tensor[brightest]) brightest = i;
    const int u = static_cast<int>(brightest / 3 % side), v = static_cast<int>(brightest / 3 / side);
    const QPointF back = crop.toFrame(QPointF((u + 0.5) / side, (v + 0.5) / side));
    // The marker's centre pixel spans 224/150 crop pixels: the round trip lands within a pixel.
    EXPECT_NEAR(back.x() * 640, marker.x() + 0.5, 1.0);
    EXPECT_NEAR(back.y() * 480, marker.y() + 0.5, 1.0);
    EXPECT_NEAR(crop.fromFrame(back).x(), (u + 0.5) / side, 1e-9);
    EXPECT_NEAR(crop.fromFrame(back).y(), (v + 0.5) / side, 1e-9);
  }
  // Outside the frame the crop is black, and a frame of another format is refused.
  const HandRect outside{QPointF(-2, -2), 0.1, 0.1, 0};
  std::vector<float> tensor(8 * 8 * 3, 1.0f);
  ASSERT_TRUE(HandCrop::sample(frame, outside, 8, tensor));
  EXPECT_EQ(*std::max_element(tensor.begin(), tensor.end()), 0.0f);
  EXPECT_FALSE(HandCrop::sample(frame.convertToFormat(QImage::Format_ARGB32), outside, 8, tensor));
}

TEST(HandRoi, followsTheLastLandmarksWhileTracking) {
  for (const double angle : {0.0, pi / 2, -pi / 4}) {
    SCOPED_TRACE(angle);
    const auto hand = handPointing(QPointF(0.45, 0.7), angle);
    const HandRect crop = HandRoi::fromLandmarks(hand, frameSize);
    EXPECT_NEAR(HandRoi::normalizedRadians(crop.rotation - angle), 0, 0.05);
    EXPECT_NEAR(crop.width * 640, crop.height * 480, 1e-6);
    // Every joint, fingertips included, lies inside the next crop.
    for (const QPointF& joint : hand) {
      const QPointF inside = crop.fromFrame(joint);
      EXPECT_GT(inside.x(), 0.0);
      EXPECT_LT(inside.x(), 1.0);
      EXPECT_GT(inside.y(), 0.0);
      EXPECT_LT(inside.y(), 1.0);
    }
  }
}

TEST(HandRoi, letterboxesTheFrameIntoTheSquare) {
  const HandRect square = HandRoi::letterbox(frameSize);
  // The frame's corners sit at the square's edges left and right, an eighth in from top and bottom.
  EXPECT_NEAR(square.fromFrame(QPointF(0, 0)).x(), 0, 1e-12);
  EXPECT_NEAR(square.fromFrame(QPointF(0, 0)).y(), 0.125, 1e-12);
  EXPECT_NEAR(square.fromFrame(QPointF(1, 1)).y(), 0.875, 1e-12);
  PalmDetection palm;
  palm.box = QRectF(0.25, 0.25, 0.5, 0.5);
  palm.keypoints[0] = QPointF(0.5, 0.125);
  const PalmDetection mapped = HandRoi::toFrame(palm, square);
  EXPECT_NEAR(mapped.box.top(), (0.25 - 0.125) / 0.75, 1e-12);
  EXPECT_NEAR(mapped.box.height(), 0.5 / 0.75, 1e-12);
  EXPECT_NEAR(mapped.keypoints[0].y(), 0, 1e-12);
}
