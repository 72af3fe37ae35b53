// The web engine behind the embedded monitor panel. With the engine built in (AMBREL_WEBENGINE),
// `make` gives a web view in an off-the-record profile (nothing of the page reaches the disk) that
// names itself "AmbrelMonitorEmbedded/1.0", opens no new window and hands any navigation away
// from the loaded page's origin to `openElsewhere`; without it `make` gives nothing and the
// monitor opens in the default browser. Main thread only; `prepareProcess` before the
// application object exists.
#pragma once

#include <QUrl>
#include <functional>
#include <memory>

class MobileMonitorContent;

namespace MobileMonitorWebEngine {

inline constexpr char kUserAgent[] = "AmbrelMonitorEmbedded/1.0";

// Shares OpenGL contexts (the engine needs it before the application object), and as root, where
// Chromium refuses its sandbox, runs the engine without it and says so once in the debug log.
void prepareProcess();
bool available();
std::unique_ptr<MobileMonitorContent> make(std::function<void(const QUrl&)> openElsewhere);

}  // namespace MobileMonitorWebEngine
