#include "gestures/camera_status_text.h"

#include "kit/localization_manager.h"

namespace CameraStatusText {

QString of(bool running) { return localized(running ? QStringLiteral("Camera Active") : QStringLiteral("Camera off")); }

}  // namespace CameraStatusText
