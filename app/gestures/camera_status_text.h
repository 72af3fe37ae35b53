// The one text each place that shows the camera's state uses (the menu's status row, the gesture
// HUD's status line), so the idle camera reads the same wherever it is shown.
#pragma once

#include <QString>

namespace CameraStatusText {

// "Camera Active" while the camera runs, else "Camera off", localised.
QString of(bool running);

}  // namespace CameraStatusText
