#include "card/view/model_menu/compact_model_menu.h"
#include "kit/widgets/menus/menu_section.h"

#include <QAction>
#include <QMenu>

using CardModelMenu::CompactItem;

namespace CompactModelMenu {

void fill(QMenu* menu, const QList<CompactItem>& items, const std::function<void(const ModelChoice&)>& onChoose,
          const std::function<void()>& onConfigure) {
  for (const CompactItem& item : items) {
    switch (item.kind) {
      case CompactItem::Kind::section: MenuSection::add(*menu, item.title); break;
      case CompactItem::Kind::divider: menu->addSeparator(); break;
      case CompactItem::Kind::configure:
        menu->addAction(item.title, menu, [onConfigure] { if (onConfigure) onConfigure(); });
        break;
      case CompactItem::Kind::submenu: fill(menu->addMenu(item.title), item.children, onChoose, onConfigure); break;
      case CompactItem::Kind::toggle: {
        QAction* action = menu->addAction(item.title);
        action->setCheckable(true);
        action->setChecked(item.on);
        const ModelChoice whenOn = item.whenOn;
        const ModelChoice whenOff = item.whenOff;
        QObject::connect(action, &QAction::triggered, menu, [onChoose, whenOn, whenOff](bool checked) {
          if (onChoose) onChoose(checked ? whenOn : whenOff);
        });
        break;
      }
    }
  }
}

}  // namespace CompactModelMenu
