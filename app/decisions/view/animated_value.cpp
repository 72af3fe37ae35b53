#include "decisions/view/animated_value.h"

AnimatedValue::AnimatedValue(QWidget* owner, int durationMs, QEasingCurve::Type easing) {
  animation_.setDuration(durationMs);
  animation_.setEasingCurve(easing);
  QObject::connect(&animation_, &QVariantAnimation::valueChanged, owner, [this, owner](const QVariant& v) {
    shown_ = v.toDouble();
    owner->update();
  });
}

void AnimatedValue::moveTo(double target, bool animate) {
  animation_.stop();
  if (!animate || shown_ == target) {
    shown_ = target;
    return;
  }
  animation_.setStartValue(shown_);
  animation_.setEndValue(target);
  animation_.start();
}
