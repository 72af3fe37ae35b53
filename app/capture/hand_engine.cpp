#include "capture/hand_engine.h"

HandEngine::HandEngine(QObject* parent) : QObject(parent) {}

void HandEngine::start(bool automatic) {
  // No hand-pose detector exists in this build yet: capture stays off.
  Q_UNUSED(automatic);
}

void HandEngine::stop() {
  automatic_ = false;
  if (!running_) return;
  running_ = false;
  publishGesture(GestureKind::none);
  Q_EMIT runningChanged(false);
}

void HandEngine::publishGesture(GestureKind gesture) {
  if (gesture == lastGesture_) return;
  lastGesture_ = gesture;
  Q_EMIT lastGestureChanged(gesture);
}
