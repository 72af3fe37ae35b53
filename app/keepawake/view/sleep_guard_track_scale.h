// The sleep-guard track's scale and the panel's time texts. The knob (13 across) runs on a track
// 168 wide from centre 6.5 (0 minutes) to 161.5 (60 minutes): 155 points for 3600 seconds.
#pragma once

#include <QString>

namespace SleepGuardTrackScale {

inline constexpr double kTrackWidth = 168;
inline constexpr double kTrackHeight = 13;
inline constexpr double kKnobDiameter = 13;
inline constexpr double kStart = 6.5;
inline constexpr double kSpan = 155;
inline constexpr int kFullSeconds = 3600;

// The knob's centre for `seconds` (limited to 0…3600).
double knobCentre(int seconds);
// A drag position on the track as whole minutes in seconds, halves away from zero, at most `cap`.
int snap(double x, int cap);
// "%d min" below an hour (minutes rounded up, at least 1), "%d:%02d" from an hour on.
QString statusTime(int seconds);
// "%02d:%02d" of minutes and seconds.
QString countdown(int seconds);

}  // namespace SleepGuardTrackScale
