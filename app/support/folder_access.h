// Whether the app can read a folder, and the one alert at a time that tells the user it cannot.
#pragma once

#include <QString>
#include <optional>

namespace FolderAccess {

// Opens a non-empty path as a directory and closes it; the system's error text when that fails.
std::optional<QString> problem(const QString& path);

// True while a folder-denied alert is shown; a caller sets it before starting one.
extern bool alertando;

// Tells the user the folder cannot be read and why (an error toast in this first form, the
// access-granting dialog comes with onboarding); clears `alertando` when the alert ends.
void announceDenied(const QString& path, const QString& reason);

}  // namespace FolderAccess
