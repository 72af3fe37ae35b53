#include "card/view/card_glow_phase.h"

#include <cmath>

namespace {
bool glowAnimations = true;
}

CardGlowPhase& CardGlowPhase::shared() {
  static CardGlowPhase* phase = new CardGlowPhase;
  return *phase;
}

bool CardGlowPhase::animationsEnabled() { return glowAnimations; }
void CardGlowPhase::setAnimationsEnabled(bool enabled) { glowAnimations = enabled; }

CardGlowPhase::CardGlowPhase() {
  timer_.setInterval(kTickMs);
  connect(&timer_, &QTimer::timeout, this, &CardGlowPhase::tick);
  clock_.start();
}

double CardGlowPhase::phase() const {
  if (!glowAnimations) return 1;
  const double t = std::fmod(double(clock_.elapsed()) / 1000.0, 2 * kHalfPeriodSeconds) / kHalfPeriodSeconds;
  const double linear = t <= 1 ? t : 2 - t;
  return 0.5 - 0.5 * std::cos(linear * M_PI);  // ease in and out
}

void CardGlowPhase::subscribe(QWidget* card) {
  for (const QPointer<QWidget>& known : cards_)
    if (known == card) return;
  cards_ << card;
  if (glowAnimations && !timer_.isActive()) timer_.start();
}

void CardGlowPhase::unsubscribe(QWidget* card) {
  cards_.removeIf([card](const QPointer<QWidget>& known) { return !known || known == card; });
  if (cards_.isEmpty()) timer_.stop();
}

void CardGlowPhase::tick() {
  cards_.removeIf([](const QPointer<QWidget>& known) { return !known; });
  bool anyShown = false;
  for (const QPointer<QWidget>& card : cards_) {
    if (!card->isVisible()) continue;
    anyShown = true;
    const QRect all = card->rect();
    card->update(QRegion(all).subtracted(QRegion(all.adjusted(8, 8, -8, -8))));
  }
  if (!anyShown || !glowAnimations) timer_.stop();
}
