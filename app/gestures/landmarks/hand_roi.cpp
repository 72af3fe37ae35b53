#include "gestures/landmarks/hand_roi.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace HandRoi {

double normalizedRadians(double angle) {
  return angle - 2 * std::numbers::pi * std::floor((angle + std::numbers::pi) / (2 * std::numbers::pi));
}

double uprightRotation(QPointF from, QPointF to) {
  return normalizedRadians(std::numbers::pi / 2 - std::atan2(-(to.y() - from.y()), to.x() - from.x()));
}

HandRect transformed(HandRect rect, QSize frame, double scale, double shiftX, double shiftY) {
  const double w = frame.width(), h = frame.height();
  const double c = std::cos(rect.rotation), s = std::sin(rect.rotation);
  rect.centre += QPointF((w * rect.width * shiftX * c - h * rect.height * shiftY * s) / w,
                         (w * rect.width * shiftX * s + h * rect.height * shiftY * c) / h);
  const double longSide = std::max(rect.width * w, rect.height * h);
  rect.width = longSide / w * scale;
  rect.height = longSide / h * scale;
  return rect;
}

HandRect fromPalm(const PalmDetection& palm, QSize frame) {
  const QPointF scale(frame.width(), frame.height());
  auto pixels = [&scale](QPointF p) { return QPointF(p.x() * scale.x(), p.y() * scale.y()); };
  HandRect rect;
  rect.centre = palm.box.center();
  rect.width = palm.box.width();
  rect.height = palm.box.height();
  rect.rotation = uprightRotation(pixels(palm.keypoints[0]), pixels(palm.keypoints[2]));
  return transformed(rect, frame, palmScale, 0, palmShiftY);
}

HandRect fromLandmarks(const FrameLandmarks& landmarks, QSize frame) {
  const double w = frame.width(), h = frame.height();
  auto pixels = [w, h](QPointF p) { return QPointF(p.x() * w, p.y() * h); };
  // The wrist, then a point between the index, middle and ring fingers' bases.
  const QPointF wrist = pixels(landmarks[0]);
  const QPointF knuckles = pixels(0.25 * (landmarks[5] + landmarks[13]) + 0.5 * landmarks[9]);
  const double rotation = uprightRotation(wrist, knuckles);
  // The palm and finger-base joints, which stay put as the fingers bend.
  static constexpr std::array<std::size_t, 12> steady{0, 1, 2, 3, 5, 6, 9, 10, 13, 14, 17, 18};
  double minX = 1e300, maxX = -1e300, minY = 1e300, maxY = -1e300;
  for (std::size_t i : steady) {
    const QPointF p = pixels(landmarks[i]);
    minX = std::min(minX, p.x()), maxX = std::max(maxX, p.x()), minY = std::min(minY, p.y()), maxY = std::max(maxY, p.y());
  }
  const QPointF middle((minX + maxX) / 2, (minY + maxY) / 2);
  // Their box again, in the hand's own upright axes.
  const double c = std::cos(rotation), s = std::sin(rotation);
  double lowU = 1e300, highU = -1e300, lowV = 1e300, highV = -1e300;
  for (std::size_t i : steady) {
    const QPointF d = pixels(landmarks[i]) - middle;
    const double u = c * d.x() + s * d.y(), v = -s * d.x() + c * d.y();
    lowU = std::min(lowU, u), highU = std::max(highU, u), lowV = std::min(lowV, v), highV = std::max(highV, v);
  }
  const double u = (lowU + highU) / 2, v = (lowV + highV) / 2;
  HandRect rect;
  rect.centre = QPointF((middle.x() + c * u - s * v) / w, (middle.y() + s * u + c * v) / h);
  rect.width = (highU - lowU) / w;
  rect.height = (highV - lowV) / h;
  rect.rotation = rotation;
  return transformed(rect, frame, trackingScale, 0, trackingShiftY);
}

HandRect letterbox(QSize frame) {
  const double side = std::max(frame.width(), frame.height());
  return HandRect{QPointF(0.5, 0.5), side / frame.width(), side / frame.height(), 0};
}

PalmDetection toFrame(const PalmDetection& palm, const HandRect& crop) {
  PalmDetection mapped = palm;
  const QPointF topLeft = crop.toFrame(palm.box.topLeft()), bottomRight = crop.toFrame(palm.box.bottomRight());
  mapped.box = QRectF(topLeft, bottomRight).normalized();
  for (std::size_t k = 0; k < palm.keypoints.size(); ++k) mapped.keypoints[k] = crop.toFrame(palm.keypoints[k]);
  return mapped;
}

}  // namespace HandRoi
