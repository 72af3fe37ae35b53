#include "voice/view/wake_glow_controller.h"

#include <QPointer>
#include <QScreen>

#include "voice/view/wake_glow_view.h"
#include "kit/widgets/floating_panel.h"
#include "kit/app_screen.h"

namespace {

std::chrono::nanoseconds secondsToNanos(double seconds) {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::duration<double>(seconds));
}

}  // namespace

WakeGlowController::WakeGlowController(std::unique_ptr<MonotonicClock> clock, TimerFactory timers, QObject* parent)
    : QObject(parent), clock_(clock ? std::move(clock) : std::make_unique<SystemSuspendingClock>()) {
  if (!timers) timers = [] { return std::make_unique<MonotonicExpiryTimer>(); };
  autoHide_ = timers();
  orderOutWork_ = timers();
}

WakeGlowController::~WakeGlowController() {
  autoHide_->cancel();
  orderOutWork_->cancel();
}

QRect WakeGlowController::overlayFrame() {
  if (QScreen* screen = AppScreen::current()) return screen->geometry();
  return {0, 0, 1440, 900};
}

void WakeGlowController::makePanel() {
  if (panel_) return;
  panel_ = std::make_unique<WakeGlowView>(model_, *clock_, kIntroDuration, kOutroFadeDuration, kConfirmDuration);
}

void WakeGlowController::show(double autoHideAfterSeconds) { bringUp(false, autoHideAfterSeconds); }

void WakeGlowController::confirmSend() { bringUp(true, kConfirmDuration); }

void WakeGlowController::bringUp(bool confirming, double autoHideAfterSeconds) {
  makePanel();
  panel_->setGeometry(overlayFrame());
  orderOutWork_->cancel();
  const auto now = clock_->now();
  // A glow that is up stays up; a hidden or fading one fades in from the start.
  if (!visible_ || model_.stopTime()) model_.setStartTime(now);
  model_.setStopTime(std::nullopt);
  model_.setConfirmTime(confirming ? std::optional(now) : std::nullopt);
  if (!visible_) {
    visible_ = true;
    panel_->setAnimating(true);
    FloatingPanel::orderFront(panel_.get());
  }
  QPointer<WakeGlowController> self(this);
  autoHide_->start(secondsToNanos(autoHideAfterSeconds), [self] {
    if (self) self->hide();
  });
}

void WakeGlowController::hide() {
  autoHide_->cancel();
  if (!visible_) return;
  model_.setStopTime(clock_->now());
  QPointer<WakeGlowController> self(this);
  orderOutWork_->start(secondsToNanos(kOutroDuration), [self] {
    if (!self) return;
    self->visible_ = false;
    self->panel_->setAnimating(false);
    FloatingPanel::orderOut(self->panel_.get());
  });
}
