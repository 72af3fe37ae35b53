// Launch at login through an XDG autostart entry ($XDG_CONFIG_HOME/autostart/ambrel.desktop).
#pragma once

#include <QString>

namespace LoginItem {

// The autostart file's path.
QString autostartFile();
// Enabled when the file exists and is not marked Hidden=true.
bool isEnabled();
// Writes or removes the entry; true when the wanted state holds afterwards (or already did).
// `executable` defaults to this program's own path.
bool setEnabled(bool enabled, const QString& executable = {});

}  // namespace LoginItem
