// A number that follows its target like a mass on a spring: the response time and damping fraction
// of a view animation become stiffness (2π / response)² and damping 4π × fraction / response, with
// mass 1; a fraction of 1 is critically damped. The owner steps it with the elapsed time, the way
// AnimatedValue's owner repaints on each step, and stops stepping once it has settled.
#pragma once

class SpringValue {
 public:
  SpringValue(double response, double dampingFraction, double value = 0);

  double value() const { return value_; }
  double target() const { return target_; }
  void setTarget(double target) { target_ = target; }
  // Jumps to `value`, at rest.
  void snap(double value);
  // Advances by `seconds`; true while it still moves.
  bool step(double seconds);
  bool settled() const;

  double stiffness() const { return stiffness_; }
  double damping() const { return damping_; }

 private:
  double stiffness_;
  double damping_;
  double value_;
  double target_;
  double velocity_ = 0;
};
