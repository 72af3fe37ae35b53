// The pre-prompt of CameraPermission: an information alert saying why the app needs the camera,
// with Continue (the default) and Cancel, opened without a nested event loop.
#pragma once

#include <functional>

namespace CameraPrePrompt {

// Opens the alert in front and returns at once; `answered` runs when it closes, with whether the
// user chose Continue. Without a widget application (a command-line tool) it answers no at once.
void open(std::function<void(bool chose)> answered);
// Installs `open` as CameraPermission's pre-prompt.
void install();

}  // namespace CameraPrePrompt
