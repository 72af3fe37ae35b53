#include "gestures/view/gestures_wiring.h"

#include "gestures/hud_settings.h"
#include "gestures/view/gesture_hud_controller.h"
#include "screen/full_screen_stills.h"

namespace GesturesWiring {

WiringUndo wire(GestureHUDController& hud, const HUDSettings& settings) {
  hud.composited = &FullScreenStills::composited;
  hud.setHideOnScreenShare(settings.hideHUDOnScreenShare());
  return WiringUndos::disconnecting({QObject::connect(&settings, &HUDSettings::hideHUDOnScreenShareChanged, &hud,
                                                      &GestureHUDController::setHideOnScreenShare)});
}

}  // namespace GesturesWiring
