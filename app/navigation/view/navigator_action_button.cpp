#include "navigation/view/navigator_action_button.h"

#include "kit/widgets/icon_button.h"

namespace NavigatorActionButton {

IconButtonLook look(const std::optional<Theme::DynamicColor>& tint) {
  IconButtonLook look;
  look.side = side;
  look.symbol = 11;
  look.radius = 4;
  look.ink = tint.value_or(Theme::Colors::textTertiary);
  look.hoverInk = tint.value_or(Theme::Colors::textPrimary);
  look.hoverGround = Theme::Colors::rowFill;
  look.pointer = IconButtonLook::Pointer::stackedPointingHand;
  look.hitsGround = true;
  return look;
}

IconButton* make(const NavigatorRowAction& action, QWidget* parent) {
  auto* button = new IconButton(action.icon, QString(), look(action.tint), parent);
  bind(*button, action);
  return button;
}

void bind(IconButton& button, const NavigatorRowAction& action) {
  button.setSymbol(action.icon);
  button.setLook(look(action.tint));
  button.setHint(QStringLiteral("act:") + action.id, action.hint);
  button.onClick = action.run;
}

}  // namespace NavigatorActionButton
