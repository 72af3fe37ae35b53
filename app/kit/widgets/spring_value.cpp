#include "kit/widgets/spring_value.h"

#include <algorithm>
#include <cmath>
#include <numbers>

SpringValue::SpringValue(double response, double dampingFraction, double value)
    : stiffness_(std::pow(2 * std::numbers::pi / response, 2)),
      damping_(4 * std::numbers::pi * dampingFraction / response),
      value_(value),
      target_(value) {}

void SpringValue::snap(double value) {
  value_ = target_ = value;
  velocity_ = 0;
}

bool SpringValue::settled() const { return std::abs(value_ - target_) < 1e-3 && std::abs(velocity_) < 1e-2; }

bool SpringValue::step(double seconds) {
  if (settled()) {
    snap(target_);
    return false;
  }
  // Semi-implicit Euler in steps of at most 2 ms: stable for these stiffnesses.
  double left = std::max(0.0, seconds);
  while (left > 0) {
    const double dt = std::min(left, 0.002);
    velocity_ += (-stiffness_ * (value_ - target_) - damping_ * velocity_) * dt;
    value_ += velocity_ * dt;
    left -= dt;
  }
  if (settled()) snap(target_);
  return !settled() || value_ != target_;
}
