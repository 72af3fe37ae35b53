// FloodPace driven by a simulated thread: the processor time it allows against wall time.
#include <gtest/gtest.h>

#include "platform/terminal/flood_pace.h"

namespace {

using namespace std::chrono_literals;
using Ns = FloodPace::Nanoseconds;

// A thread that works in pieces of `piece` processor time and rests as told, for `span` of wall
// time: the share of a core it took.
double shareTaken(double share, Ns piece, Ns span) {
  FloodPace pace;
  Ns wall{0}, processor{0};
  pace.after(wall, processor, share);
  while (wall < span) {
    wall += piece;
    processor += piece;
    wall += pace.after(wall, processor, share);
  }
  return static_cast<double>(processor.count()) / static_cast<double>(wall.count());
}

}  // namespace

TEST(FloodPace, AThreadThatWouldRunFlatOutTakesItsShare) {
  struct Case {
    double share;
    Ns piece;
  };
  for (const Case& c : {Case{0.1, 1ms}, Case{0.25, 3ms}, Case{0.5, 500us}, Case{1.0, 2ms}}) {
    SCOPED_TRACE(c.share);
    EXPECT_NEAR(shareTaken(c.share, c.piece, 10s), c.share, c.share * 0.02);
  }
}

TEST(FloodPace, WorkWithinTheShareNeverRests) {
  FloodPace pace;
  Ns wall{0}, processor{0};
  for (int i = 0; i < 1000; ++i) {
    wall += 4ms;
    processor += 1ms;
    ASSERT_EQ(pace.after(wall, processor, 0.25), Ns(0)) << "piece " << i;
  }
}

// A pause does not store up more than the burst: the work after it rests for what exceeds it.
TEST(FloodPace, APauseBuysNoMoreThanTheBurst) {
  FloodPace pace;
  pace.after(Ns(0), Ns(0), 0.5);
  EXPECT_EQ(pace.after(Ns(10s), Ns(FloodPace::kBurst), 0.5), Ns(0)) << "the whole burst at once";
  const Ns wall = 10s + FloodPace::kBurst;
  const Ns rest = pace.after(wall, FloodPace::kBurst + 20ms, 0.5);
  // The next 20 ms flat out: half of it refilled meanwhile, the other 10 ms cost 20 ms of rest.
  EXPECT_NEAR(static_cast<double>(rest.count()), static_cast<double>(Ns(20ms).count()), 1e5);
}
