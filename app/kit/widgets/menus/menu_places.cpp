#include "kit/widgets/menus/menu_places.h"

#include <QAction>
#include <QMenu>
#include <QTimer>

#include "kit/debug_log.h"

namespace MenuPlaces {

void logWhenShown(const QMenu& menu, const QString& event) {
  QTimer::singleShot(0, &menu, [&menu, event] {
    if (!menu.isVisible()) return;
    DebugLog::Fields fields;
    for (QAction* action : menu.actions()) {
      if (action->isSeparator() || action->objectName().isEmpty()) continue;
      const QPoint at = menu.mapToGlobal(menu.actionGeometry(action).center());
      fields.append({action->objectName(), QStringLiteral("%1,%2").arg(at.x()).arg(at.y())});
    }
    DebugLog::event(event, fields);
  });
}

}  // namespace MenuPlaces
