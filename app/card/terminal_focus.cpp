#include "card/terminal_focus.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace TerminalFocus {
namespace {

bool isEditableTextView(const QWidget* widget) {
  if (const auto* line = qobject_cast<const QLineEdit*>(widget)) return !line->isReadOnly();
  if (const auto* text = qobject_cast<const QTextEdit*>(widget)) return !text->isReadOnly();
  if (const auto* plain = qobject_cast<const QPlainTextEdit*>(widget)) return !plain->isReadOnly();
  return false;
}

}  // namespace

Outcome give(QWidget* view) {
  if (!view || !view->parentWidget()) return Outcome::notMounted;
  QWidget* window = view->window();
  if (!window || window->isHidden()) return Outcome::notMounted;
  QWidget* current = window->focusWidget();
  if (current && current != view && isEditableTextView(current)) return Outcome::textViewKeepsKeyboard;
  view->setFocus(Qt::OtherFocusReason);
  return window->focusWidget() == view ? Outcome::taken : Outcome::refused;
}

bool chainContains(const QObject* responder, const QWidget* view) {
  if (!view) return false;
  for (const QWidget* widget = qobject_cast<const QWidget*>(responder); widget; widget = widget->parentWidget())
    if (widget == view) return true;
  return false;
}

}  // namespace TerminalFocus
