#include "gestures/landmarks/palm_decoder.h"

#include <algorithm>
#include <cmath>

namespace {

std::vector<QPointF> makePalmAnchors() {
  struct Layer {
    int cells;
    int perCell;
  };
  std::vector<QPointF> anchors;
  anchors.reserve(PalmDecoder::anchorCount);
  for (const Layer layer : {Layer{24, 2}, Layer{12, 6}}) {
    for (int y = 0; y < layer.cells; ++y)
      for (int x = 0; x < layer.cells; ++x)
        for (int a = 0; a < layer.perCell; ++a) anchors.emplace_back((x + 0.5) / layer.cells, (y + 0.5) / layer.cells);
  }
  return anchors;
}

}  // namespace

const std::vector<QPointF>& PalmDecoder::anchors() {
  static const std::vector<QPointF> all = makePalmAnchors();
  return all;
}

std::vector<PalmDetection> PalmDecoder::decode(std::span<const float> boxes, std::span<const float> scores) {
  std::vector<PalmDetection> found;
  if (boxes.size() != std::size_t{anchorCount} * valuesPerAnchor || scores.size() != std::size_t{anchorCount}) return found;
  const std::vector<QPointF>& centres = anchors();
  for (int i = 0; i < anchorCount; ++i) {
    // The raw score is clipped as the model's own decoding does, then squashed.
    const float raw = std::clamp(scores[static_cast<std::size_t>(i)], -100.0f, 100.0f);
    const float score = 1.0f / (1.0f + std::exp(-raw));
    if (!(score >= scoreThreshold)) continue;
    const float* v = boxes.data() + static_cast<std::size_t>(i) * valuesPerAnchor;
    const QPointF anchor = centres[static_cast<std::size_t>(i)];
    const double cx = v[0] / inputSize + anchor.x(), cy = v[1] / inputSize + anchor.y();
    const double w = v[2] / inputSize, h = v[3] / inputSize;
    if (!std::isfinite(cx) || !std::isfinite(cy) || !(w > 0) || !(h > 0) || !std::isfinite(w) || !std::isfinite(h)) continue;
    PalmDetection palm;
    palm.box = QRectF(cx - w / 2, cy - h / 2, w, h);
    for (int k = 0; k < 7; ++k) palm.keypoints[static_cast<std::size_t>(k)] = QPointF(v[4 + 2 * k] / inputSize + anchor.x(), v[5 + 2 * k] / inputSize + anchor.y());
    palm.score = score;
    found.push_back(palm);
  }
  return found;
}

double PalmDecoder::intersectionOverUnion(const QRectF& a, const QRectF& b) {
  const QRectF overlap = a.intersected(b);
  if (overlap.isEmpty()) return 0;
  const double shared = overlap.width() * overlap.height();
  const double both = a.width() * a.height() + b.width() * b.height() - shared;
  return both > 0 ? shared / both : 0;
}

std::vector<PalmDetection> PalmDecoder::suppress(std::vector<PalmDetection> detections) {
  std::stable_sort(detections.begin(), detections.end(), [](const PalmDetection& a, const PalmDetection& b) { return a.score > b.score; });
  std::vector<PalmDetection> kept;
  while (!detections.empty()) {
    const PalmDetection top = detections.front();
    std::vector<PalmDetection> rest;
    double total = 0, left = 0, upper = 0, right = 0, lower = 0;
    std::array<QPointF, 7> points{};
    for (std::size_t i = 0; i < detections.size(); ++i) {
      const PalmDetection& candidate = detections[i];
      // The top box always joins its own group, even a degenerate one whose IoU with itself is 0.
      if (i > 0 && intersectionOverUnion(top.box, candidate.box) <= suppressionThreshold) {
        rest.push_back(candidate);
        continue;
      }
      const double weight = candidate.score;
      total += weight;
      left += candidate.box.left() * weight, upper += candidate.box.top() * weight;
      right += candidate.box.right() * weight, lower += candidate.box.bottom() * weight;
      for (std::size_t k = 0; k < points.size(); ++k) points[k] += candidate.keypoints[k] * weight;
    }
    PalmDetection merged = top;
    if (total > 0) {
      merged.box = QRectF(QPointF(left / total, upper / total), QPointF(right / total, lower / total));
      for (std::size_t k = 0; k < points.size(); ++k) merged.keypoints[k] = points[k] / total;
    }
    kept.push_back(merged);
    detections = std::move(rest);
  }
  return kept;
}
