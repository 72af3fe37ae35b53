#include "fleet/fleet_hover.h"

#include <algorithm>

void FleetHover::enter(double now, bool pinned) {
  fechar_.reset();
  if (expandido_ || pinned || abrir_) return;
  abrir_ = now + kOpenDelay;
}

void FleetHover::leave(double now, bool pinned) {
  if (pinned) return;
  abrir_.reset();
  if (!expandido_ || fechar_) return;
  fechar_ = now + kCloseDelay;
}

bool FleetHover::advance(double now) {
  const bool before = expandido_;
  if (abrir_ && *abrir_ <= now) {
    abrir_.reset();
    expandido_ = true;
  }
  if (fechar_ && *fechar_ <= now) {
    fechar_.reset();
    expandido_ = false;
  }
  return expandido_ != before;
}

std::optional<double> FleetHover::nextDue() const {
  if (abrir_ && fechar_) return std::min(*abrir_, *fechar_);
  return abrir_ ? abrir_ : fechar_;
}
