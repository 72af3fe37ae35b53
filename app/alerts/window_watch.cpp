#include "alerts/window_watch.h"

void WindowWatch::setLastKnownResetAt(const std::optional<QDateTime>& value) {
  if (value == lastKnownResetAt_) return;
  lastKnownResetAt_ = value;
  Q_EMIT lastKnownResetAtChanged();
}

void WindowWatch::setConfigSheetRequested(bool value) {
  if (value == configSheetRequested_) return;
  configSheetRequested_ = value;
  Q_EMIT configSheetRequestedChanged();
}

void WindowWatch::setWalkieSheetRequested(bool value) {
  if (value == walkieSheetRequested_) return;
  walkieSheetRequested_ = value;
  Q_EMIT walkieSheetRequestedChanged();
}
