// Turns the palm model's two heads into palms: 2016 SSD anchors (24×24 cells with 2 anchors at
// stride 8, then 12×12 cells with 6 at stride 16, centres offset by half a cell), a box and seven
// key points per anchor relative to its centre in model-input pixels, a sigmoid score kept from
// 0.5 up, and weighted non-maximum suppression at IoU 0.3 (overlapping boxes are merged into their
// score-weighted mean). Coordinates are normalised to the model's square input, y down.
#pragma once

#include <QPointF>
#include <QRectF>
#include <array>
#include <span>
#include <vector>

struct PalmDetection {
  QRectF box;
  std::array<QPointF, 7> keypoints;  // 0 is the wrist, 2 the middle finger's base
  float score = 0;
};

class PalmDecoder {
 public:
  static constexpr int anchorCount = 2016;
  static constexpr int valuesPerAnchor = 18;
  static constexpr double inputSize = 192;
  static constexpr float scoreThreshold = 0.5f;
  static constexpr double suppressionThreshold = 0.3;

  // The anchors' centres in order: the stride-8 layer row by row, then the stride-16 layer.
  static const std::vector<QPointF>& anchors();
  // Every anchor whose score reaches the threshold, before suppression. Empty when the heads do not
  // have the expected sizes.
  static std::vector<PalmDetection> decode(std::span<const float> boxes, std::span<const float> scores);
  // Weighted suppression, best score first.
  static std::vector<PalmDetection> suppress(std::vector<PalmDetection> detections);
  static double intersectionOverUnion(const QRectF& a, const QRectF& b);
};
