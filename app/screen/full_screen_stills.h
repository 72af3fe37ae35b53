// What the full-screen panels (the send-to picker, drag select) use to dim the screen: whether a
// compositor runs, and a still of the whole screen to paint under the dimming where none does.
// Main thread only.
#pragma once

#include <QImage>
#include <functional>
#include <optional>

namespace FullScreenStills {

bool composited();
// The whole screen, handed to `done` on the main thread (none when the capture failed).
void capture(std::function<void(std::optional<QImage>)> done);

}  // namespace FullScreenStills
