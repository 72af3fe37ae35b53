#include "card/terminal_focus.h"

#include <QObject>

namespace TerminalFocus {

bool chainContains(const QObject* responder, const QObject* view) {
  if (!view) return false;
  for (const QObject* widget = responder; widget && widget->isWidgetType(); widget = widget->parent())
    if (widget == view) return true;
  return false;
}

}  // namespace TerminalFocus
