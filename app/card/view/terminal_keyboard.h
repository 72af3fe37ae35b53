// Hands the keyboard to a card's terminal view: the widget side of TerminalFocus, installed into the
// cockpit store by its owner.
#pragma once

#include "card/terminal_focus.h"

class QWidget;

namespace TerminalKeyboard {

// Makes the view its window's focus widget unless the window is not shown or a text view has the
// keyboard. Works on an inactive window too: the focus widget is recorded for when it activates.
TerminalFocus::Outcome give(QWidget* view);

}  // namespace TerminalKeyboard
