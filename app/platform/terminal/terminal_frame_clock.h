// The clock of the slower cadence at which terminals nobody types into hand their output over
// and repaint. Terminals keep to shared ticks, so that a window full of busy terminals costs its
// thread a few wake-ups and paint passes a tick rather than one for each terminal at a time of
// its own; the terminals are dealt round into kPhases groups whose ticks fall apart within the
// period, so that no single pass paints every busy terminal and a key's echo in another terminal
// waits at most for one group's pass.
#pragma once

#include <chrono>

namespace TerminalFrameClock {

// Milliseconds on the steady clock, the time base of the ticks.
inline long long now() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// The groups a period's ticks are dealt into.
inline constexpr int kPhases = 4;

// Where in the period the ticks of group `phase` (0..kPhases-1) fall, in milliseconds.
inline int phaseOffset(int period, int phase) { return period * (phase % kPhases) / kPhases; }

// Milliseconds from now to the next tick of a cadence of `period` milliseconds whose ticks fall
// `offset` milliseconds into each period, in 1..period.
inline int millisecondsToNextTick(int period, int offset = 0) {
  return static_cast<int>(period - (now() - offset) % period);
}

// Wait before the next run of a cadence of `period` that last ran at `lastRun` (negative: never):
// none while it has not run since the latest tick, else until the next tick. It runs at most once
// between two ticks, and a timer or a turn of the event loop that comes late loses no tick.
// Ticks fall `offset` milliseconds into each period.
inline int waitForTick(int period, long long lastRun, int offset = 0) {
  const long long at = now() - offset;
  if (lastRun < 0 || at / period != (lastRun - offset) / period) return 0;
  return static_cast<int>(period - at % period);
}

}  // namespace TerminalFrameClock
