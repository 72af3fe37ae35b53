// The card's model choices as toggle items of a menu (the overflow menu's model submenu): each
// toggle sends its choice to `onChoose`, the configure item calls `onConfigure`. Built when the
// overflow menu is about to show, from the catalogues' lists as they are then.
#pragma once

#include <QList>
#include <functional>

#include "gateways/card_model_menu.h"

class QMenu;

namespace CompactModelMenu {

void fill(QMenu* menu, const QList<CardModelMenu::CompactItem>& items, const std::function<void(const ModelChoice&)>& onChoose,
          const std::function<void()>& onConfigure);

}  // namespace CompactModelMenu
