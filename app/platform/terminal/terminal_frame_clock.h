// The clock of the slower cadence at which terminals nobody types into hand their output over
// and repaint. Every surface and view keeps to the same ticks, so that a window full of busy
// terminals costs its thread one wake-up and one paint pass a tick rather than one for each
// terminal at a time of its own.
#pragma once

#include <chrono>

namespace TerminalFrameClock {

// Milliseconds on the steady clock, the time base of the ticks.
inline long long now() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// Milliseconds from now to the next tick of a cadence of `period` milliseconds, in 1..period.
inline int millisecondsToNextTick(int period) { return static_cast<int>(period - now() % period); }

// Wait before the next run of a cadence of `period` that last ran at `lastRun` (negative: never):
// none while it has not run since the latest tick, else until the next tick. It runs at most once
// between two ticks, and a timer or a turn of the event loop that comes late loses no tick.
inline int waitForTick(int period, long long lastRun) {
  const long long at = now();
  if (lastRun < 0 || at / period != lastRun / period) return 0;
  return static_cast<int>(period - at % period);
}

}  // namespace TerminalFrameClock
