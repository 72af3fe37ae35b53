#include "card/view/card_terminal_views.h"

#include "card/card_terminal.h"
#include "card/view/focus_aware_terminal_view.h"

namespace CardTerminalViews {

QList<FocusAwareTerminalView*> all(const CardTerminal& terminal) {
  QList<FocusAwareTerminalView*> views;
  for (QObject* object : terminal.views())
    if (auto* view = qobject_cast<FocusAwareTerminalView*>(object)) views.append(view);
  return views;
}

FocusAwareTerminalView* shown(const CardTerminal& terminal) {
  FocusAwareTerminalView* largest = nullptr;
  for (FocusAwareTerminalView* view : all(terminal)) {
    if (!view->isVisible()) continue;
    if (view->window()->focusWidget() == view) return view;
    const auto area = [](const QWidget* w) { return qint64(w->width()) * w->height(); };
    if (!largest || area(view) > area(largest)) largest = view;
  }
  return largest;
}

}  // namespace CardTerminalViews
