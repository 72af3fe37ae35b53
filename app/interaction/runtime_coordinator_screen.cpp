// The coordinator's side of the screen tools: what an open frame select does with each camera
// frame and how it closes, and when the full-screen magnifier opens, follows the hand and closes.
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <algorithm>

#include "gestures/hand_engine.h"
#include "cockpit/view/cockpit_overlay_controller.h"
#include "cockpit/view/cockpit_window.h"
#include "kit/toaster.h"
#include "kit/widgets/keyable_panel.h"
#include "decisions/view/prompt_overlay_controller.h"
#include "screen/view/frame_select_controller.h"
#include "screen/view/loupe_overlay_controller.h"
#include "kit/app_screen.h"
#include "kit/debug_log.h"
#include "kit/localization_manager.h"
#include "interaction/runtime_coordinator.h"
#include "screen/loupe_model.h"
#include "voice/speech_recognizer.h"

namespace {

constexpr double loupeSafeInset = 0.2;
constexpr double loupeSafeInsetBottom = 0.32;

bool isFist(GestureKind gesture) { return gesture == GestureKind::fist; }

quint64 visibleWindowID(const QWidget* window) {
  return window && window->isVisible() ? static_cast<quint64>(window->winId()) : 0;
}

}  // namespace

void RuntimeCoordinator::handleFrameSelect() {
  HandEngine& hands = *parts_.handEngine;
  FrameSelectController& frameSelect = *parts_.frameSelect;
  // Fed on every frame, whatever the phase.
  const bool waved = frameWave_.update(hands.handPosition(), hands.rawGesture(), now());
  switch (frameSelect.phase()) {
    case FrameSelectPhase::framing:
      frameSelect.updateFraming(hands.hands());
      if (waved) closeFrameSelect(QStringLiteral("wave"));
      return;
    case FrameSelectPhase::confirmed:
      if (hands.okHandCount() >= 2) {
        // The user is reshaping the rectangle.
        frameSelect.resumeFraming();
        frameHold_.reset();
        return;
      }
      if (waved) closeFrameSelect(QStringLiteral("wave"));
      return;
    case FrameSelectPhase::transcribing:
      if (waved) {
        stopDictation();
        closeFrameSelect(QStringLiteral("cancel-all"));
      }
      return;
  }
}

void RuntimeCoordinator::closeFrameSelect(const QString& reason) {
  if (dictating()) stopDictation();
  cropSttWasListening_ = false;
  parts_.frameSelect->stop();
  frameHold_.reset();
  frameWave_.reset();
  DebugLog::event(QStringLiteral("frame_select_closed"), {{QStringLiteral("reason"), reason}});
  syncPromptOverlay();
}

// What each numbered option sends comes with the delivery of captures to the chat and to agents.
void RuntimeCoordinator::selectFrameOption(int option) { (void)option; }

QSet<quint64> RuntimeCoordinator::contentWindowNumbers() const {
  QSet<quint64> keep;
  if (parts_.cockpitOverlay)
    if (const quint64 id = visibleWindowID(parts_.cockpitOverlay->window())) keep.insert(id);
  return keep;
}

QPointF RuntimeCoordinator::loupePoint(QPointF hand, QSizeF screen) {
  const double hx = 1 - hand.x(), hy = 1 - hand.y();
  const double nx = std::clamp((hx - loupeSafeInset) / (1 - 2 * loupeSafeInset), 0.0, 1.0);
  const double ny = std::clamp((hy - loupeSafeInset) / (1 - loupeSafeInset - loupeSafeInsetBottom), 0.0, 1.0);
  return {nx * screen.width(), ny * screen.height()};
}

void RuntimeCoordinator::resetGlobalLoupeHold() {
  globalLoupeHold_.reset();
  if (parts_.globalLoupe->model().holdProgress() != 0) parts_.globalLoupe->setHold(0, QPointF());
}

void RuntimeCoordinator::tryActivateGlobalLoupe() {
  const double at = now();
  HandEngine& hands = *parts_.handEngine;
  const bool off = !parts_.loupe || parts_.loupe->style() == LoupeStyle::off;
  if (at - lastTwoFistAt_ < 1.0 || off || !hands.isRunning() || dictating()) return resetGlobalLoupeHold();
  if (globalLoupeHold_.updateHolding(hands.lastGesture(), at, isFist) == GestureKind::fist) {
    activateGlobalLoupe();
    return;
  }
  QScreen* screen = AppScreen::current();
  if (globalLoupeHold_.holdProgress() > 0 && screen && hands.handPosition()) {
    parts_.globalLoupe->setHold(globalLoupeHold_.holdProgress(),
                                loupePoint(*hands.handPosition(), screen->geometry().size()));
    return;
  }
  if (parts_.globalLoupe->model().holdProgress() != 0) parts_.globalLoupe->setHold(0, QPointF());
}

void RuntimeCoordinator::activateGlobalLoupe() {
  globalLoupeOn_ = true;
  globalLoupeEMA_.reset();
  if (!globalLoupeCaptureInFlight_) {
    globalLoupeCaptureInFlight_ = true;
    QPointer<RuntimeCoordinator> self(this);
    // The capture starts on the next turn, as a task would; a close before then takes none.
    QTimer::singleShot(0, this, [self] {
      if (!self) return;
      QSet<quint64> keep = self->contentWindowNumbers();
      if (const quint64 id = visibleWindowID(self->parts_.promptOverlayController->panel())) keep.insert(id);
      // The response panel joins the set once it has a window.
      if (!self->globalLoupeOn_) {
        self->globalLoupeCaptureInFlight_ = false;
        return;
      }
      self->loupeCapture(keep, [self](std::optional<QImage> image) {
        if (!self) return;
        if (image && self->globalLoupeOn_) {
          const double scale = CaptureService::captureScale(AppScreen::current());
          const LoupeStyle style = self->parts_.loupe ? self->parts_.loupe->style() : LoupeStyle::lens;
          self->parts_.globalLoupe->show(*image, scale, style);
        }
        self->globalLoupeCaptureInFlight_ = false;
      });
    });
  }
  Toaster::shared().show(localized(QStringLiteral("Magnifier Activated")), Toaster::Style::info);
}

void RuntimeCoordinator::handleGlobalLoupeActive(bool waved) {
  HandEngine& hands = *parts_.handEngine;
  const std::optional<GestureKind> fired = globalLoupeHold_.updateHolding(hands.lastGesture(), now(), isFist);
  if (waved || fired == GestureKind::fist) {
    globalLoupeOn_ = false;
    parts_.globalLoupe->hide();
    globalLoupeEMA_.reset();
    globalLoupeHold_.reset();
    return;
  }
  QScreen* screen = AppScreen::current();
  if (!screen || !hands.handPosition()) return;
  const QPointF target = loupePoint(*hands.handPosition(), screen->geometry().size());
  const QPointF centre = globalLoupeEMA_ ? *globalLoupeEMA_ + 0.5 * (target - *globalLoupeEMA_) : target;
  globalLoupeEMA_ = centre;
  parts_.globalLoupe->update(centre);
  parts_.globalLoupe->setHold(globalLoupeHold_.holdProgress(), centre);
}
