#include "teams/view/sidebar_button.h"

#include "kit/widgets/icon_button.h"

namespace SidebarButton {

IconButtonLook look(Theme::DynamicColor tint) {
  IconButtonLook look;
  look.side = 16;
  look.symbol = 11;
  look.radius = 6;
  look.ink = tint;
  look.hoverInk = Theme::Colors::textPrimary;
  look.hoverGround = Theme::Colors::rowFill;
  look.pointer = IconButtonLook::Pointer::arrow;
  look.hoverEaseMs = 100;
  return look;
}

IconButton* make(const QString& symbol, const QString& help, Theme::DynamicColor tint, QWidget* parent) {
  auto* button = new IconButton(symbol, help, look(tint), parent);
  button->setFocusPolicy(Qt::StrongFocus);
  return button;
}

}  // namespace SidebarButton
