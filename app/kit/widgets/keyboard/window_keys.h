// The keys that close one of the app's windows as its title bar's × does: Escape, and the
// platform's Close key (Ctrl+W), once nothing inside the window took them (a field, a list or a
// web page that uses Escape keeps it). The window gets a close event, so a window that hides
// itself on close hides here too. Main thread.
#pragma once

class QKeyEvent;
class QWidget;

namespace WindowKeys {

// From now on Escape and Ctrl+W close `window` (a top-level widget), for as long as it lives.
void closeOnEscape(QWidget* window);

// The key is one that closes a window: Escape without modifiers, or the Close key.
bool closes(const QKeyEvent& event);

}  // namespace WindowKeys
