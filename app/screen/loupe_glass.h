// The pictures under the magnifier's glass, made on the CPU from the still screenshot: the lens
// (the image enlarged 2.2 times about the glass centre, in a circle 352 points across) and the
// bulge (a remap through a displacement table for the 228-point circle at strength 0.85, built
// once per scale, that magnifies the middle and joins the surrounding image smoothly at the rim).
// Each frame only samples around the new centre. Images are in pixels, `scale` pixels per point.
#pragma once

#include <QImage>
#include <QPointF>
#include <QVector>

class LoupeGlass {
 public:
  static constexpr double lensZoom = 2.2;
  static constexpr double lensRadius = 176;
  static constexpr double bulgeRadius = 228;
  static constexpr double bulgeStrength = 0.85;

  // Where the bulge samples, as a share of the radius, for a point at share `u` (0 centre, 1 rim).
  static double bulgeSourceShare(double u);

  // The glass picture for a centre in points: a square (2 × radius × scale pixels) with the circle
  // drawn and the corners transparent. Pixels past the still image's edge are transparent.
  QImage lens(const QImage& still, double scale, QPointF center) const;
  QImage bulge(const QImage& still, double scale, QPointF center);

 private:
  void buildBulgeTable(double scale);

  double tableScale_ = 0;
  int tableSide_ = 0;
  QVector<qint32> tableX_, tableY_;  // source offsets from the centre, in pixels; INT32_MIN outside
};
