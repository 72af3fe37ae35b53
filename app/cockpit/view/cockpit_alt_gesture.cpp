#include "cockpit/view/cockpit_alt_gesture.h"

#include <QGuiApplication>
#include <QKeyEvent>

#include "cockpit/cockpit_store.h"
#include "cockpit/card_focus.h"
#include "cockpit/view/cockpit_card_focus.h"

CockpitAltGesture::CockpitAltGesture(CockpitStore* store, CockpitCardFocus* focus, std::function<double()> clock)
    : altHeld([] { return bool(QGuiApplication::queryKeyboardModifiers() & Qt::AltModifier); }),
      store_(store),
      focus_(focus),
      timeline_(std::move(clock)) {
  holdTimer_.setSingleShot(true);
  holdTimer_.setInterval(kHoldMs);
  QObject::connect(&holdTimer_, &QTimer::timeout, [this] { holdElapsed(); });
}

bool CockpitAltGesture::press(const QKeyEvent& event) {
  if (event.isAutoRepeat()) return false;
  downAt_ = timeline_.at(std::uint32_t(event.timestamp()));
  usedAsModifier_ = false;
  holdTimer_.start();
  return false;
}

bool CockpitAltGesture::release(const QKeyEvent& event) {
  if (event.isAutoRepeat()) return false;
  cancelOverlay();
  const double now = timeline_.at(std::uint32_t(event.timestamp()));
  const std::optional<double> downAt = downAt_;
  downAt_.reset();
  if (usedAsModifier_ || !downAt || now - *downAt >= kLongestTap) {
    lastTap_.reset();
    return false;
  }
  if (!lastTap_ || now - *lastTap_ >= kDoubleTapGap) {
    lastTap_ = now;
    return false;
  }
  lastTap_.reset();
  if (!store_) return true;
  store_->focus().setSelectionMode(true);
  if (!focus_->focusedSession()) focus_->focusCard(store_->focus().cycle(+1));
  return true;
}

void CockpitAltGesture::usedAsModifier() {
  cancelOverlay();
  usedAsModifier_ = true;
}

void CockpitAltGesture::reset() {
  cancelOverlay();
  downAt_.reset();
  lastTap_.reset();
  usedAsModifier_ = false;
}

void CockpitAltGesture::cancelOverlay() {
  holdTimer_.stop();
  if (store_) store_->focus().setOptionScrollOverlay(false);
}

void CockpitAltGesture::holdElapsed() {
  if (store_ && altHeld && altHeld()) store_->focus().setOptionScrollOverlay(true);
}
