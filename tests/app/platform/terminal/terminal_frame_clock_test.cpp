#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <vector>

#include "platform/terminal/terminal_frame_clock.h"
#include "platform/terminal/terminal_surface.h"

namespace {

constexpr int kPeriod = 60;

// Four terminals made one after another fall in four groups of ticks, a quarter of the period
// apart, so that no paint pass of the slower cadence paints all of a window's busy terminals.
TEST(TerminalFrameClock, SurfacesAreDealtRoundGroupsOfTicksApartWithinThePeriod) {
  std::vector<std::unique_ptr<TerminalSurface>> surfaces;
  std::set<int> offsets;
  for (int i = 0; i < TerminalFrameClock::kPhases; ++i) {
    surfaces.push_back(std::make_unique<TerminalSurface>(24, 80));
    offsets.insert(surfaces.back()->tickOffset(kPeriod));
  }
  EXPECT_EQ(offsets, (std::set<int>{0, 15, 30, 45}));
  surfaces.push_back(std::make_unique<TerminalSurface>(24, 80));
  EXPECT_EQ(surfaces.back()->tickOffset(kPeriod), surfaces.front()->tickOffset(kPeriod)) << "the fifth joins the first";
}

// Each group keeps to its own ticks: runs once between two of them, and its next tick lies its
// offset away from the other groups'.
TEST(TerminalFrameClock, AGroupRunsOnceBetweenItsOwnTicks) {
  for (const int offset : {0, 15, 30, 45}) {
    SCOPED_TRACE(offset);
    const long long at = TerminalFrameClock::now();
    EXPECT_EQ(TerminalFrameClock::waitForTick(kPeriod, -1, offset), 0) << "never ran";
    EXPECT_EQ(TerminalFrameClock::waitForTick(kPeriod, at - kPeriod, offset), 0) << "ran before the latest tick";
    const int wait = TerminalFrameClock::waitForTick(kPeriod, at, offset);
    if (TerminalFrameClock::now() != at) continue;  // the clock moved on between the reads
    EXPECT_GT(wait, 0);
    EXPECT_LE(wait, kPeriod);
    EXPECT_EQ((at + wait - offset) % kPeriod, 0) << "the next tick is this group's";
    EXPECT_EQ(TerminalFrameClock::millisecondsToNextTick(kPeriod, offset), wait);
  }
}

}  // namespace
