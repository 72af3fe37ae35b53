// Handing the keyboard to a card's terminal view, and finding the terminal a focused widget lies
// in. Kept apart so that the cockpit store reaches widgets only through these two calls.
#pragma once

class QObject;
class QWidget;

namespace TerminalFocus {

enum class Outcome {
  taken,                  // the view is now its window's focus widget
  notMounted,             // no parent widget, or its window is hidden
  textViewKeepsKeyboard,  // an editable text field or text area of the window has the focus
  refused,                // the view did not become the window's focus widget
};

// Makes the view its window's focus widget unless the window is not shown or a text view has the
// keyboard. Works on an inactive window too: the focus widget is recorded for when it activates.
Outcome give(QWidget* view);

// Whether `view` is `responder` or one of its parent widgets up to the window.
bool chainContains(const QObject* responder, const QWidget* view);

}  // namespace TerminalFocus
