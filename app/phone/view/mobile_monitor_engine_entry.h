// The one function the monitor's engine library (phone/view/engine/, built where Qt WebEngine is)
// exports: the app opens the library when the monitor is first shown, finds this function by its
// name and makes each page's view through it, so that nothing of the engine is mapped before.
#pragma once

#include <QUrl>
#include <functional>

class MobileMonitorContent;

namespace MobileMonitorEngineEntry {

inline constexpr char kSymbol[] = "ambrel_make_monitor_content";
// A new web view (owned by the caller) that hands navigations away from its page's origin to
// `openElsewhere`.
using Make = MobileMonitorContent* (*)(std::function<void(const QUrl&)> openElsewhere);

}  // namespace MobileMonitorEngineEntry
