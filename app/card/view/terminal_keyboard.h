// Hands the keyboard to a card's terminal: the widget side of TerminalFocus, installed into the
// cockpit store by its owner. Main thread only.
#pragma once

#include "card/terminal_focus.h"

class CardTerminal;
class QWidget;

namespace TerminalKeyboard {

// Gives the keyboard to the card terminal's view on screen (CardTerminalViews::shown);
// notMounted while none is.
TerminalFocus::Outcome give(CardTerminal& terminal);

// Makes the view its window's focus widget unless the window is not shown or a text view has the
// keyboard. Works on an inactive window too: the focus widget is recorded for when it activates.
TerminalFocus::Outcome giveView(QWidget* view);

}  // namespace TerminalKeyboard
