// The cockpit window's Sessions page: the factory the window calls the first time the tab is
// chosen. It shows a progress indicator, then on the next turn of the event loop creates the
// window's one sessions store over the usage history and the session prefs, and the sessions
// browser over it and the conflict detector, embedded.
// Opening a session in the cockpit resumes it as a cockpit card and, when the outcome carries a
// card, shows the workbench. Main thread.
#pragma once

#include <functional>

class CardResume;
class ChannelManager;
class ConflictDetector;
class QWidget;
class SessionPrefs;
class UsageHistoryStore;

namespace SessionsPageWiring {

using Factory = std::function<QWidget*(QWidget* parent)>;

struct Parts {
  std::function<UsageHistoryStore*()> history;  // asked when the page is made; none: no past sessions
  ChannelManager* channel = nullptr;            // may be null
  CardResume* resume = nullptr;                 // none: the cards offer no resume
  std::function<void()> showWorkbench;
  SessionPrefs& prefs;                          // these two outlive every page made
  ConflictDetector& conflicts;
};

Factory factory(Parts parts);
// Sets `slot` to the factory; the undo clears it.
std::function<void()> wire(Factory& slot, Parts parts);

}  // namespace SessionsPageWiring
