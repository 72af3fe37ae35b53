#include "gestures/gesture_hud_status.h"

#include <cmath>

#include "gestures/camera_status_text.h"
#include "kit/localization_manager.h"
#include "kit/theme.h"

bool GestureHUDStatus::isDecisionGesture(GestureKind kind) {
  // The thumbs and the finger counts answer a permission request.
  return kind == GestureKind::thumbsUp || kind == GestureKind::thumbsDown || GestureKinds::fingerCount(kind).has_value();
}

GestureHUDStatus GestureHUDStatus::compute(const Inputs& in) {
  GestureHUDStatus status;
  const double progress = std::isfinite(in.holdProgress) ? std::clamp(in.holdProgress, 0.0, 1.0) : 0.0;
  if (progress > 0)
    status.stateColor = Theme::Colors::allow();
  else if (in.stableGesture != GestureKind::none)
    status.stateColor = Theme::Colors::cancel();
  else if (in.handDetected)
    status.stateColor = Theme::Colors::always();
  else
    status.stateColor = Theme::withOpacity(Theme::Colors::textTertiary(), 0.6);

  auto line = [&status](const QString& text) {
    status.text = text;
    status.statusLine = true;
    status.textColor = Theme::Colors::textPrimary();
    return status;
  };
  if (progress > 0)
    return line(localizedFormat(QStringLiteral("Holding Progress"), {QString::number(static_cast<int>(progress * 100))}));
  if (in.hasPending && !in.hookConnected) return line(localized(QStringLiteral("Hook Disconnected Error")));
  if (isDecisionGesture(in.stableGesture))
    return line(localizedFormat(QStringLiteral("Gesture Hold Hint"),
                                {GestureKinds::rawValue(in.stableGesture), GestureKinds::permissionLabel(in.stableGesture)}));
  if (!in.cameraRunning) return line(CameraStatusText::of(false));
  if (in.hasPending) {
    status.text = localized(QStringLiteral("Permission Pending Status"));
    status.textColor = Theme::Colors::cancel();
    return status;
  }
  // One line of plain text, whatever the label holds.
  status.text = in.confidenceLabel;
  for (QChar& c : status.text)
    if (c == u'\n' || c == u'\r' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator) c = u' ';
  status.textColor = Theme::Colors::textSecondary();
  return status;
}
