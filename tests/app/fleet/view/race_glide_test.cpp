// The race rows' glide: a damped spring that starts still, ends exactly in place and overshoots
// only slightly on the way.
#include <gtest/gtest.h>

#include "fleet/view/race_glide.h"

namespace {

TEST(RaceGlide, StartsAtTheOldPlaceEndsAtTheNewAndBarelyOvershoots) {
  EXPECT_EQ(RaceGlide::eased(-0.5), 0);
  EXPECT_EQ(RaceGlide::eased(0), 0);
  EXPECT_EQ(RaceGlide::eased(1), 1);
  EXPECT_EQ(RaceGlide::eased(2), 1);
  EXPECT_LT(RaceGlide::eased(0.05), 0.1) << "it starts gently";
  EXPECT_GT(RaceGlide::eased(0.5), 0.85) << "most of the way by half time";
  double highest = 0;
  for (int i = 0; i <= 1000; ++i) highest = std::max(highest, RaceGlide::eased(i / 1000.0));
  EXPECT_GT(highest, 1.0) << "a spring overshoots";
  EXPECT_LT(highest, 1.01);
  EXPECT_NEAR(RaceGlide::eased(0.999), 1.0, 0.005) << "settled by the end: no jump at the last frame";
}

}  // namespace
