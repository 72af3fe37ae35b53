#include "fleet/view/race_glide.h"

#include <array>

#include "kit/widgets/spring_value.h"

namespace RaceGlide {
namespace {

constexpr double kResponse = 0.5;  // seconds
constexpr double kDamping = 0.86;
constexpr int kSamples = kDurationMs;  // one a millisecond

// The spring's way from 0 to 1, sampled once: an easing curve asks for it at every frame.
const std::array<double, kSamples + 1>& samples() {
  static const std::array<double, kSamples + 1> table = [] {
    std::array<double, kSamples + 1> made{};
    SpringValue spring(kResponse, kDamping, 0);
    spring.setTarget(1);
    for (int i = 1; i <= kSamples; ++i) {
      spring.step(0.001);
      made[i] = spring.value();
    }
    return made;
  }();
  return table;
}

}  // namespace

double eased(double progress) {
  if (progress <= 0) return 0;
  if (progress >= 1) return 1;
  const double at = progress * kSamples;
  const int below = static_cast<int>(at);
  const double share = at - below;
  const auto& table = samples();
  return table[below] + (table[below + 1] - table[below]) * share;
}

}  // namespace RaceGlide
