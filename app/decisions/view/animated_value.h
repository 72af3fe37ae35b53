// A number a row draws with, eased towards each new target while the row is visible and set at
// once while it is not; every step repaints the owner.
#pragma once

#include <QEasingCurve>
#include <QVariantAnimation>
#include <QWidget>

class AnimatedValue {
 public:
  AnimatedValue(QWidget* owner, int durationMs, QEasingCurve::Type easing);

  double shown() const { return shown_; }
  // Eases from the shown value to `target` when `animate`, else jumps there.
  void moveTo(double target, bool animate);

 private:
  double shown_ = 0;
  QVariantAnimation animation_;
};
