// The gestures that act outside any pending decision: two OK hands open frame select, two fists
// held like a steering wheel toggle the cockpit, and a sideways swipe switches applications.
#include <QList>

#include "actuation/actuation.h"
#include "gestures/hand_engine.h"
#include "cockpit/view/cockpit_picker_controller.h"
#include "interaction/view/radial_menu_controller.h"
#include "interaction/runtime_coordinator.h"
#include "decisions/app_state.h"

namespace {

constexpr double kTwoOkHold = 2.0;
constexpr double kTwoFistHold = 1.2;
constexpr double kWheelLookBack = 0.4;

}  // namespace

bool RuntimeCoordinator::busyWithCapture() const { return cropRequestInFlight_ || responseShowing(); }

void RuntimeCoordinator::tryActivateCropByTwoOk() {
  const bool may = parts_.handEngine->okHandCount() >= 2 && !parts_.radialMenu->isOpen() &&
                   parts_.appState->pending().isEmpty() && !frameSelectActive() && !responseShowing() &&
                   !globalLoupeOn_;
  if (!may) {
    twoOkSince_.reset();
    return;
  }
  const double at = now();
  if (!twoOkSince_) twoOkSince_ = at;
  if (at - *twoOkSince_ < kTwoOkHold) return;
  twoOkSince_.reset();
  startCropHandler();
}

void RuntimeCoordinator::tryActivateCockpitByTwoFists() {
  const double at = now();
  const bool may = at - lastWheelAt_ < kWheelLookBack && !parts_.radialMenu->isOpen() &&
                   parts_.appState->pending().isEmpty() && !frameSelectActive() && !responseShowing() &&
                   !globalLoupeOn_ && !parts_.picker->isOpen();
  if (!may) {
    twoFistSince_.reset();
    return;
  }
  if (!twoFistSince_) twoFistSince_ = at;
  if (at - *twoFistSince_ < kTwoFistHold) return;
  twoFistSince_.reset();
  toggleCockpitHandler();
}

void RuntimeCoordinator::handleAppSwitchSwipe(std::optional<QPointF> inROI) {
  if (!shortcutsEnabled() || !parts_.appState->pending().isEmpty()) {
    // Neither started nor finished while gestures are off or a decision waits.
    swipeDetector_.samples.clear();
    swipeDetector_.cooldownUntil.reset();
    return;
  }
  static const QList<GestureKind> poses{GestureKind::lShape, GestureKind::thumbsUp};
  const std::optional<SwipeDetector::Swipe> swipe =
      swipeDetector_.update(inROI, parts_.handEngine->rawGesture(), poses, now());
  if (!swipe || !Actuation::isTrusted()) return;
  Actuation::appSwitch(*swipe == SwipeDetector::Swipe::left);
}
