// Shows a file selected in the desktop's file manager: `org.freedesktop.FileManager1.ShowItems`
// on the session bus with the file's URI and an empty startup id, sent asynchronously (the bus
// starts the file manager when it can be activated). With no session bus, no owner that can be
// started, a refusal or no answer within `deadlineMs`, `fallback` gets the file's parent folder
// instead. Never runs or opens the file itself. Main thread; the call never blocks it.
#pragma once

#include <QString>
#include <functional>

namespace FileManagerReveal {

inline constexpr int deadlineMs = 2000;

void reveal(const QString& absolutePath, std::function<void(const QString& folder)> fallback);

// The URI the call carries: the path's own bytes, percent-encoded.
QString fileUri(const QString& absolutePath);

}  // namespace FileManagerReveal
