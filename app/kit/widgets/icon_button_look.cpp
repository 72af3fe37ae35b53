#include "kit/widgets/icon_button_look.h"

IconButtonLook IconButtonLook::round() {
  IconButtonLook look;
  look.shape = Shape::circle;
  look.ink = Theme::Colors::textSecondary;
  look.hoverInk = Theme::Colors::textPrimary;
  look.disabledInk = PaintColor(Theme::Colors::textTertiary).faded(0.4);
  look.hoverGround = Theme::Colors::rowFill;
  look.pointer = Pointer::stackedPointingHand;
  return look;
}

IconButtonLook IconButtonLook::headerTile(bool toggle) {
  IconButtonLook look;
  look.symbol = 11;
  look.radius = 6;
  look.ink = Theme::Colors::textSecondary;
  look.ground = Theme::Colors::rowFill;
  if (toggle) {
    look.activeInk = QColor(Qt::white);
    look.activeGround = Theme::Colors::accent;
  }
  look.disabledOpacity = 0.45;
  return look;
}
