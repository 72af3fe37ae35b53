#include "fleet/race_glide.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace RaceGlide {

double eased(double progress) {
  if (progress <= 0) return 0;
  if (progress >= 1) return 1;
  constexpr double response = 0.5;  // seconds of one undamped period
  constexpr double damping = 0.86;
  const double omega = 2 * std::numbers::pi / response;
  const double damped = omega * std::sqrt(1 - damping * damping);
  const double t = progress * kDurationMs / 1000.0;
  const double decay = std::exp(-damping * omega * t);
  return 1 - decay * (std::cos(damped * t) + damping * omega / damped * std::sin(damped * t));
}

}  // namespace RaceGlide
