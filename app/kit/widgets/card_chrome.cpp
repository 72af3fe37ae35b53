#include "kit/widgets/card_chrome.h"

#include <QVariant>
#include <QWidget>

namespace {

constexpr char kProperty[] = "ambrelCardChrome";

// Presets live in a table so the widget property only carries an index.
enum ChromeIndex { kNone = 0, kTendrel = 1, kCold = 2 };

}  // namespace

const CardChrome CardChrome::tendrel{Theme::Colors::onTendrel, Theme::Colors::onTendrelSecondary,
                                     Theme::Colors::onTendrelTertiary,
                                     Theme::same(Theme::rgb(0, 0, 0, 0.10))};
const CardChrome CardChrome::cold{Theme::Colors::onCold, Theme::Colors::onColdSecondary,
                                  Theme::Colors::onColdTertiary,
                                  Theme::same(Theme::rgb(255, 255, 255, 0.18))};

CardChrome CardChrome::ordinary() {
  return {Theme::Colors::textPrimary, Theme::Colors::textSecondary, Theme::Colors::textTertiary,
          Theme::Colors::rowFill};
}

void CardChrome::set(QWidget* cardRoot, const std::optional<CardChrome>& chrome) {
  if (!cardRoot) return;
  int index = kNone;
  if (chrome == tendrel) index = kTendrel;
  else if (chrome == cold) index = kCold;
  cardRoot->setProperty(kProperty, index == kNone ? QVariant() : QVariant(index));
  cardRoot->update();
}

std::optional<CardChrome> CardChrome::find(const QWidget* widget) {
  for (const QWidget* w = widget; w; w = w->parentWidget()) {
    const QVariant value = w->property(kProperty);
    if (!value.isValid()) continue;
    return value.toInt() == kTendrel ? tendrel : cold;
  }
  return std::nullopt;
}

CardChrome CardChrome::of(const QWidget* widget) { return find(widget).value_or(ordinary()); }

PaintColor CardChrome::read(Theme::DynamicColor CardChrome::* role) {
  return PaintColor([role](const QWidget& widget) { return (of(&widget).*role)(); });
}
