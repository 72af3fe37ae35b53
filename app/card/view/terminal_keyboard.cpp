#include "card/view/terminal_keyboard.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

#include "card/view/card_terminal_views.h"
#include "card/view/focus_aware_terminal_view.h"

namespace TerminalKeyboard {
namespace {

bool isEditableTextView(const QWidget* widget) {
  if (const auto* line = qobject_cast<const QLineEdit*>(widget)) return !line->isReadOnly();
  if (const auto* text = qobject_cast<const QTextEdit*>(widget)) return !text->isReadOnly();
  if (const auto* plain = qobject_cast<const QPlainTextEdit*>(widget)) return !plain->isReadOnly();
  return false;
}

}  // namespace

TerminalFocus::Outcome give(CardTerminal& terminal) { return giveView(CardTerminalViews::shown(terminal)); }

TerminalFocus::Outcome giveView(QWidget* view) {
  using TerminalFocus::Outcome;
  if (!view || !view->parentWidget()) return Outcome::notMounted;
  QWidget* window = view->window();
  if (!window || window->isHidden()) return Outcome::notMounted;
  QWidget* current = window->focusWidget();
  if (current && current != view && isEditableTextView(current)) return Outcome::textViewKeepsKeyboard;
  view->setFocus(Qt::OtherFocusReason);
  return window->focusWidget() == view ? Outcome::taken : Outcome::refused;
}

}  // namespace TerminalKeyboard
