#include "screen/full_screen_stills.h"

#include "platform/x11/compositor_watch.h"
#include "screen/capture_service.h"

namespace FullScreenStills {

bool composited() { return CompositorWatch::shared().isActive(); }

void capture(std::function<void(std::optional<QImage>)> done) { CaptureService::captureScreen({}, std::move(done)); }

}  // namespace FullScreenStills
