#include <gtest/gtest.h>

#include <cmath>

#include "gestures/landmarks/palm_decoder.h"

namespace {

// Raw heads with every score far below the threshold.
struct PalmHeads {
  std::vector<float> boxes = std::vector<float>(PalmDecoder::anchorCount * PalmDecoder::valuesPerAnchor, 0.0f);
  std::vector<float> scores = std::vector<float>(PalmDecoder::anchorCount, -10.0f);

  // A box of `size` model pixels at `offset` pixels from anchor `i`'s centre, with its key points
  // spread around it, and a raw score (logit).
  void set(int i, QPointF offset, double size, float logit) {
    float* v = boxes.data() + i * PalmDecoder::valuesPerAnchor;
    v[0] = static_cast<float>(offset.x()), v[1] = static_cast<float>(offset.y());
    v[2] = v[3] = static_cast<float>(size);
    for (int k = 0; k < 7; ++k) v[4 + 2 * k] = static_cast<float>(offset.x() + k), v[5 + 2 * k] = static_cast<float>(offset.y() - k);
    scores[static_cast<std::size_t>(i)] = logit;
  }
};

float logitOf(float probability) { return std::log(probability / (1 - probability)); }

}  // namespace

TEST(PalmDecoder, laysOutTheAnchorsOfBothStrides) {
  const auto& anchors = PalmDecoder::anchors();
  ASSERT_EQ(anchors.size(), 2016u);
  EXPECT_NEAR(anchors.front().x(), 0.5 / 24, 1e-12);
  EXPECT_NEAR(anchors.front().y(), 0.5 / 24, 1e-12);
  // Two anchors per stride-8 cell share a centre; the stride-16 layer starts after 24×24×2.
  EXPECT_EQ(anchors[0], anchors[1]);
  EXPECT_NEAR(anchors[2].x(), 1.5 / 24, 1e-12);
  EXPECT_NEAR(anchors[1152].x(), 0.5 / 12, 1e-12);
  EXPECT_EQ(anchors[1152], anchors[1157]);
  EXPECT_NEAR(anchors.back().x(), 11.5 / 12, 1e-12);
  EXPECT_NEAR(anchors.back().y(), 11.5 / 12, 1e-12);
}

TEST(PalmDecoder, decodesABoxRelativeToItsAnchorInModelPixels) {
  PalmHeads heads;
  const int anchor = 1152 + (5 * 12 + 7) * 6;  // stride 16, cell (7, 5)
  heads.set(anchor, QPointF(9.6, -19.2), 48, logitOf(0.9f));
  const auto palms = PalmDecoder::decode(heads.boxes, heads.scores);
  ASSERT_EQ(palms.size(), 1u);
  const double cx = 7.5 / 12 + 9.6 / 192, cy = 5.5 / 12 - 19.2 / 192;
  EXPECT_NEAR(palms[0].box.center().x(), cx, 1e-6);
  EXPECT_NEAR(palms[0].box.center().y(), cy, 1e-6);
  EXPECT_NEAR(palms[0].box.width(), 0.25, 1e-6);
  EXPECT_NEAR(palms[0].keypoints[2].x(), cx + 2.0 / 192, 1e-6);
  EXPECT_NEAR(palms[0].keypoints[2].y(), cy - 2.0 / 192, 1e-6);
  EXPECT_NEAR(palms[0].score, 0.9, 1e-5);
}

TEST(PalmDecoder, dropsLowScoresAndMergesOverlapsByWeight) {
  PalmHeads heads;
  heads.set(100, QPointF(0, 0), 40, logitOf(0.8f));
  heads.set(101, QPointF(4, 0), 40, logitOf(0.6f));    // same centre anchor, shifted: IoU ≈ 0.82
  heads.set(1500, QPointF(0, 0), 30, logitOf(0.7f));   // far away: its own palm
  heads.set(1600, QPointF(0, 0), 30, logitOf(0.49f));  // under the threshold
  heads.scores[1700] = 1e6f;                           // clipped, not overflowing
  heads.boxes[1700 * 18 + 2] = heads.boxes[1700 * 18 + 3] = 0;  // ... but an empty box is dropped
  const auto decoded = PalmDecoder::decode(heads.boxes, heads.scores);
  ASSERT_EQ(decoded.size(), 3u);
  const auto palms = PalmDecoder::suppress(decoded);
  ASSERT_EQ(palms.size(), 2u);
  EXPECT_NEAR(palms[0].score, 0.8, 1e-5);
  EXPECT_NEAR(palms[1].score, 0.7, 1e-5);
  // The merged box sits at the score-weighted mean: 4 px × 0.6 / 1.4 to the right.
  const QPointF anchor = PalmDecoder::anchors()[100];
  EXPECT_NEAR(palms[0].box.center().x(), anchor.x() + 4.0 * 0.6 / 1.4 / 192, 1e-6);
  EXPECT_NEAR(palms[0].keypoints[6].x(), anchor.x() + (6 + 4.0 * 0.6 / 1.4) / 192, 1e-6);
}

TEST(PalmDecoder, answersNothingForHeadsOfTheWrongSize) {
  PalmHeads heads;
  heads.set(3, QPointF(0, 0), 40, 5);
  heads.boxes.pop_back();
  EXPECT_TRUE(PalmDecoder::decode(heads.boxes, heads.scores).empty());
  // Degenerate boxes overlap nothing, not even each other, and still end their own groups.
  PalmDetection flat;
  flat.score = 0.9f;
  EXPECT_EQ(PalmDecoder::suppress({flat, flat}).size(), 2u);
}
