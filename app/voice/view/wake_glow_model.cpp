#include "voice/view/wake_glow_model.h"

void WakeGlowModel::setStartTime(Instant value) {
  if (value == startTime_) return;
  startTime_ = value;
  Q_EMIT changed();
}

void WakeGlowModel::setStopTime(std::optional<Instant> value) {
  if (value == stopTime_) return;
  stopTime_ = value;
  Q_EMIT changed();
}

void WakeGlowModel::setConfirmTime(std::optional<Instant> value) {
  if (value == confirmTime_) return;
  confirmTime_ = value;
  Q_EMIT changed();
}
