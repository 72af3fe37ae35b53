// Handing the keyboard to a card's terminal view, and finding the terminal a focused object lies
// in. The hand-off itself is a widget call (card/view/terminal_keyboard.h) that the cockpit store
// reaches through the hook its owner installs; its outcome and the chain test live here.
#pragma once

class QObject;

namespace TerminalFocus {

enum class Outcome {
  taken,                  // the view is now its window's focus widget
  notMounted,             // no parent widget, or its window is hidden
  textViewKeepsKeyboard,  // an editable text field or text area of the window has the focus
  refused,                // the view did not become the window's focus widget
};

// Whether `view` is `responder` or one of its parent widgets up to the window (a widget's parent is
// always a widget); a responder that is no widget lies in no view.
bool chainContains(const QObject* responder, const QObject* view);

}  // namespace TerminalFocus
