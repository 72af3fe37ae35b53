// The motion of a race row gliding to its new place when the ranking changes: a damped spring of
// response 0.5 s and damping fraction 0.86, as progress from 0 to 1 over kDurationMs (the spring
// has settled to within half a percent by then), the kit's SpringValue sampled once. Pure; any
// thread.
#pragma once

namespace RaceGlide {

inline constexpr int kDurationMs = 500;

// The share of the way covered after `progress` (0 to 1) of kDurationMs: 0 at the start, exactly
// 1 at the end, with the spring's slight overshoot in between.
double eased(double progress);

}  // namespace RaceGlide
