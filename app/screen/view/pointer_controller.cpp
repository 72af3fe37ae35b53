#include "screen/view/pointer_controller.h"

#include <QScreen>
#include <algorithm>
#include <chrono>
#include <cmath>

#include "actuation/accessibility_permission.h"
#include "actuation/actuation.h"
#include "kit/toaster.h"
#include "screen/view/pointer_overlay_view.h"
#include "kit/widgets/floating_panel.h"
#include "kit/app_screen.h"
#include "kit/localization_manager.h"

PointerController::PointerController() {
  clock = [] {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
  };
  smoothing_.setInterval(smoothingIntervalMs);
  smoothing_.setTimerType(Qt::PreciseTimer);
  QObject::connect(&smoothing_, &QTimer::timeout, [this] { smoothStep(); });
  flash_.setSingleShot(true);
  flash_.setInterval(flashMs);
  QObject::connect(&flash_, &QTimer::timeout, [this] { model_.setClicking(false); });
}

PointerController::~PointerController() = default;

QPointF PointerController::global(const QPointF& local) const { return screenOrigin_ + local; }

void PointerController::startCursor() {
  QScreen* screen = AppScreen::current();
  if (!screen) return;
  const QRectF frame = screen->geometry();
  screenOrigin_ = frame.topLeft();
  target_ = warp_ = QPointF(frame.width() / 2, frame.height() / 2);
  moveRef_.reset();
  oSince_.reset();
  oGap_.reset();
  dwellClicked_ = false;
  armBlock_ = true;
  model_.setPoint(target_);
  model_.setClickProgress(0);
  model_.setClicking(false);
  model_.setMode(PointerMode::cursor);
  showPanel(screen);
  smoothing_.start();
  if (Actuation::isTrusted()) {
    Toaster::shared().show(localized(QStringLiteral("Cursor By Gesture Hint")), Toaster::Style::info);
  } else {
    AccessibilityPermission::prompt();
    Toaster::shared().show(localized(QStringLiteral("Cursor grant accessibility")), Toaster::Style::info);
  }
}

void PointerController::showPanel(QScreen* screen) {
  if (!panel_) panel_ = std::make_unique<PointerOverlayView>(model_);
  panel_->setGeometry(screen->geometry());
  FloatingPanel::orderFront(panel_.get());
}

void PointerController::smoothStep() {
  if (model_.mode() != PointerMode::cursor) {
    smoothing_.stop();
    return;
  }
  const double t = std::min(handSpeed_ / fastSpeed, 1.0);
  const double alpha = alphaSlow + (alphaFast - alphaSlow) * t;
  QPointF next = warp_ + alpha * (target_ - warp_);
  if (std::abs(target_.x() - next.x()) < 0.4) next.setX(target_.x());
  if (std::abs(target_.y() - next.y()) < 0.4) next.setY(target_.y());
  if (next == warp_) return;
  warp_ = next;
  Actuation::warp(global(next));
  model_.setPoint(next);
}

bool PointerController::update(std::optional<QPointF> handPos, bool moveRaw, bool clickRaw, bool closeRequested) {
  if (model_.mode() != PointerMode::cursor) return false;
  if (closeRequested) {
    stop();
    Toaster::shared().show(localized(QStringLiteral("Cursor Disabled Toast")), Toaster::Style::info);
    return true;
  }
  QScreen* screen = AppScreen::current();
  if (!screen) return true;
  const double width = screen->geometry().width(), height = screen->geometry().height();
  const double now = clock();
  if (moveRaw && handPos) {
    if (moveRef_) {
      const double sign = mirrorX ? -1 : 1;
      const QPointF step((handPos->x() - moveRef_->x()) * sign * gain * width,
                         (handPos->y() - moveRef_->y()) * -gain * height);
      target_ = QPointF(std::clamp(target_.x() + step.x(), 0.0, width), std::clamp(target_.y() + step.y(), 0.0, height));
      handSpeed_ = std::hypot(step.x(), step.y());
    } else {
      handSpeed_ = 0;
    }
    moveRef_ = handPos;
  } else {
    moveRef_.reset();
    handSpeed_ = 0;
  }
  if (clickRaw) {
    oGap_.reset();
    if (armBlock_) {
      model_.setClickProgress(0);
      return true;
    }
    if (!oSince_) {
      oSince_ = now;
      dwellClicked_ = false;
    }
    const double elapsed = now - *oSince_;
    model_.setClickProgress(std::min(elapsed / clickDwell, 1.0));
    if (elapsed >= clickDwell && !dwellClicked_) {
      dwellClicked_ = true;
      clickNow();
    }
  } else {
    if (!oGap_) oGap_ = now;
    if (now - *oGap_ > clickGrace) {
      oSince_.reset();
      dwellClicked_ = false;
      armBlock_ = false;
      model_.setClickProgress(0);
    }
  }
  return true;
}

void PointerController::clickNow() {
  const QPointF at = model_.point().value_or(target_);
  if (Actuation::isTrusted()) {
    Actuation::leftClick(global(at));
    flashClick();
  } else {
    AccessibilityPermission::prompt();
    Toaster::shared().show(localized(QStringLiteral("Cursor: need Accessibility to click")), Toaster::Style::error);
  }
}

void PointerController::flashClick() {
  model_.setClicking(true);
  flash_.start();
}

void PointerController::stop() {
  model_.setMode(PointerMode::off);
  model_.setPoint(std::nullopt);
  model_.setClickProgress(0);
  model_.setClicking(false);
  moveRef_.reset();
  oSince_.reset();
  oGap_.reset();
  dwellClicked_ = false;
  smoothing_.stop();
  flash_.stop();
  if (panel_) FloatingPanel::orderOut(panel_.get());
}
