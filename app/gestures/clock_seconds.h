// The gesture side times frames and holds in seconds (a double) on the app's monotonic clock,
// which never steps with the wall clock.
#pragma once

#include <chrono>
#include <memory>

#include "kit/clocks/monotonic_clock.h"

inline double clockSeconds(const MonotonicClock& clock) { return std::chrono::duration<double>(clock.now()).count(); }

// The system's monotonic clock, shared by whoever times gestures.
inline std::shared_ptr<const MonotonicClock> systemMonotonicClock() { return std::make_shared<SystemSuspendingClock>(); }
