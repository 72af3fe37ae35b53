#include "keepawake/view/sleep_guard_track_scale.h"

#include <algorithm>
#include <cmath>

namespace SleepGuardTrackScale {

double knobCentre(int seconds) {
  const double fraction = std::clamp(static_cast<double>(seconds) / kFullSeconds, 0.0, 1.0);
  return fraction * kSpan + kStart;
}

int snap(double x, int cap) {
  const double t = (x - kStart) / kSpan;
  // NaN fails every comparison, so it takes the first branch.
  const int minutes = !(t >= 0) ? 0 : static_cast<int>(std::round(std::min(t, 1.0) * 60));
  return std::min(minutes * 60, cap);
}

QString statusTime(int seconds) {
  if (seconds < 3600) return QStringLiteral("%1 min").arg(std::max(1, (seconds + 59) / 60));
  return QStringLiteral("%1:%2").arg(seconds / 3600).arg((seconds % 3600) / 60, 2, 10, QLatin1Char('0'));
}

QString countdown(int seconds) {
  return QStringLiteral("%1:%2").arg(seconds / 60, 2, 10, QLatin1Char('0')).arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

}  // namespace SleepGuardTrackScale
