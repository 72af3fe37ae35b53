// Return and Enter press buttons in every window of the process, as Space does: on a focused
// button (a push, tool or click-surface button: anything but a check box or a radio button, whose
// Space ticks them) Return clicks it. In a plain window that asked for it, a Return that nothing
// inside took (a check box, a label, a read-only text had the focus) presses the window's default
// button, as a dialog's own default button is pressed; other plain windows are left alone, since a
// default button there may only mark a prominent one (the cockpit's "Allow" must never answer a
// stray Return). Dialogs keep their own handling of the rest. Installed once for the process by
// the shell; tests install it themselves. Main thread.
#pragma once

class QAbstractButton;
class QKeyEvent;
class QObject;
class QWidget;

namespace ButtonKeys {

// Follows every key press of the application from now on (a second call does nothing).
void install();

// The key presses a button: Return or the keypad's Enter, with no modifier but the keypad's.
bool presses(const QKeyEvent& event);
// From now on a Return that reaches `window` (a plain top-level widget) unused presses its default
// button.
void pressDefaultOnReturn(QWidget* window);

// The button Return presses when `receiver` gets it: the receiver itself when it is such a button
// and has the focus, else, when the receiver is a window that asked for it, its visible, enabled
// default button.
QAbstractButton* target(QObject* receiver);

}  // namespace ButtonKeys
