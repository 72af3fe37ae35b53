// The cockpit window's Sessions page: the factory the window calls the first time the tab is
// chosen. It shows a progress indicator, then on the next turn of the event loop creates the
// window's one sessions store over the usage history, the page's session advisor and the page.
// Main thread.
#pragma once

#include <functional>

class ChannelManager;
class QWidget;
class UsageHistoryStore;

namespace SessionsPageWiring {

using Factory = std::function<QWidget*(QWidget* parent)>;

// `history` is asked when the page is made (none: no past sessions); `channel` may be null.
Factory factory(std::function<UsageHistoryStore*()> history, ChannelManager* channel);

}  // namespace SessionsPageWiring
