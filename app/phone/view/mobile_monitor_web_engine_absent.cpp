// The build without a web engine: the monitor opens in the default browser instead.
#include "phone/view/mobile_monitor_web_engine.h"

#include "phone/view/mobile_monitor_content.h"

namespace MobileMonitorWebEngine {

void prepareProcess() {}

bool available() { return false; }

std::unique_ptr<MobileMonitorContent> make(std::function<void(const QUrl&)>) { return nullptr; }

}  // namespace MobileMonitorWebEngine
