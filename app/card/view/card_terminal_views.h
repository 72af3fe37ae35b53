// The widgets attached to a card's terminal, found from the CardTerminal: the card terminal keeps
// its views as plain objects, and the widget side asks here which of them is on screen. Main
// thread only.
#pragma once

#include <QList>

class CardTerminal;
class FocusAwareTerminalView;

namespace CardTerminalViews {

// Every view of the card terminal, in the order they attached.
QList<FocusAwareTerminalView*> all(const CardTerminal& terminal);
// The view that should show the card and take its keyboard: among the views on screen, the one
// that is its window's focus widget, else the largest; none while no view is on screen.
FocusAwareTerminalView* shown(const CardTerminal& terminal);

}  // namespace CardTerminalViews
