#include "navigation/view/menus/navigator_menu_filler.h"

#include <QAction>
#include <QMenu>
#include <QTimer>

#include "kit/debug_log.h"
#include "kit/widgets/open_in_menu.h"

namespace {

void addEntryAction(QMenu& menu, const NavigatorMenuEntry& entry) {
  QAction* action = menu.addAction(entry.title);
  action->setObjectName(entry.key);
  action->setEnabled(entry.enabled);
  if (entry.kind == NavigatorMenuEntry::Kind::toggle) {
    action->setCheckable(true);
    action->setChecked(entry.checked);
  }
  if (entry.destructive) action->setProperty("destructive", true);
  const auto run = entry.run;
  QObject::connect(action, &QAction::triggered, &menu, [run](bool checked) { if (run) run(checked); });
}

// The "navigator_menu" event once the menu is on screen: where each entry's centre lies, by its
// key, so that a desktop test can choose one as a person would.
void logNavigatorMenuShown(QMenu& menu) {
  QTimer::singleShot(0, &menu, [&menu] {
    if (!menu.isVisible()) return;
    DebugLog::Fields fields;
    for (QAction* action : menu.actions()) {
      if (action->isSeparator() || action->objectName().isEmpty()) continue;
      const QPoint at = menu.mapToGlobal(menu.actionGeometry(action).center());
      fields.append({action->objectName(), QStringLiteral("%1,%2").arg(at.x()).arg(at.y())});
    }
    DebugLog::event(QStringLiteral("navigator_menu"), fields);
  });
}

void fillEntries(QMenu& menu, const QList<NavigatorMenuEntry>& entries);

}  // namespace

void NavigatorMenuFiller::fill(QMenu& menu, const QList<NavigatorMenuEntry>& entries) {
  fillEntries(menu, entries);
  logNavigatorMenuShown(menu);
}

namespace {

void fillEntries(QMenu& menu, const QList<NavigatorMenuEntry>& entries) {
  for (const NavigatorMenuEntry& entry : entries) {
    switch (entry.kind) {
      case NavigatorMenuEntry::Kind::divider:
        menu.addSeparator();
        break;
      case NavigatorMenuEntry::Kind::section:
        menu.addSection(entry.title)->setObjectName(entry.key);
        fillEntries(menu, entry.children);
        break;
      case NavigatorMenuEntry::Kind::submenu: {
        QMenu* sub = menu.addMenu(entry.title);
        sub->setObjectName(entry.key);
        sub->menuAction()->setObjectName(entry.key);
        fillEntries(*sub, entry.children);
        break;
      }
      case NavigatorMenuEntry::Kind::openIn: {
        auto* sub = new OpenInMenu(entry.path, &menu);
        sub->setTitle(entry.title);
        sub->menuAction()->setObjectName(entry.key);
        menu.addMenu(sub);
        break;
      }
      case NavigatorMenuEntry::Kind::action:
      case NavigatorMenuEntry::Kind::toggle:
        addEntryAction(menu, entry);
        break;
    }
  }
}

}  // namespace
