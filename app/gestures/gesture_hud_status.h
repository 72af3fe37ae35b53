// What the gesture HUD says and in which colours: the state colour that outlines the camera
// picture and the target, and the one status line or sub-text under it, first match wins. Pure.
#pragma once

#include <QColor>
#include <QString>

#include "gestures/gesture_kind.h"

struct GestureHUDStatus {
  struct Inputs {
    double holdProgress = 0;
    bool hasPending = false;
    bool hookConnected = true;
    bool cameraRunning = false;
    bool handDetected = false;
    GestureKind stableGesture = GestureKind::none;
    QString confidenceLabel{};
  };

  QColor stateColor;
  QString text;  // empty: nothing shown
  bool statusLine = false;  // the serif status line (else the small sub-text)
  QColor textColor;

  static GestureHUDStatus compute(const Inputs& in);
  static bool isDecisionGesture(GestureKind kind);
};
