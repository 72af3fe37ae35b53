#include "card/view/card_header_button_looks.h"

#include <cmath>

#include "kit/widgets/card_chrome.h"

IconButtonLook cardHeaderButtonLook(bool destructive) {
  IconButtonLook look;
  look.side = 23;
  look.symbol = 10;
  look.radius = 6;
  look.ink = CardChrome::read(&CardChrome::tertiary);
  look.hoverInk = destructive ? PaintColor(Theme::Colors::deny) : CardChrome::read(&CardChrome::primary);
  look.hoverGround =
      destructive ? PaintColor(Theme::Colors::deny).faded(0.14) : CardChrome::read(&CardChrome::hover);
  look.pointer = IconButtonLook::Pointer::pointingHand;
  return look;
}

IconButtonLook cardStarButtonLook(qreal symbolSize, const QColor& color) {
  IconButtonLook look;
  look.side = int(std::ceil(symbolSize)) + 4;
  look.symbol = symbolSize;
  look.ink = color;
  look.pointer = IconButtonLook::Pointer::pointingHand;
  return look;
}
