// The web engine behind the embedded monitor panel. Where the build has Qt WebEngine
// (AMBREL_WEBENGINE), `make` gives a web view in an off-the-record profile (nothing of the page
// reaches the disk) that names itself "AmbrelMonitorEmbedded/1.0", opens no new window and hands
// any navigation away from the loaded page's origin to `openElsewhere`. The view lives in a library
// of its own (phone/view/engine/), opened by the first `make`: an app whose monitor is never shown
// maps nothing of the engine. Without the engine, or when its library does not open, `make` gives
// nothing and the monitor opens in the default browser. Main thread only.
#pragma once

#include <QUrl>
#include <functional>
#include <memory>

class MobileMonitorContent;

namespace MobileMonitorWebEngine {

inline constexpr char kUserAgent[] = "AmbrelMonitorEmbedded/1.0";

// The build has the engine and its library is in place (without opening it).
bool available();
// The first call prepares the process for the engine (the OpenGL context its views share and, as
// root, where Chromium refuses its sandbox, the flag that runs it without, which the debug log
// names once) and opens its library.
std::unique_ptr<MobileMonitorContent> make(std::function<void(const QUrl&)> openElsewhere);

}  // namespace MobileMonitorWebEngine
