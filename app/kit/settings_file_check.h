// The settings file (~/.config/Ambrel/ambrel.conf) checked before anything reads it: QSettings
// opens it with a plain blocking read, so a FIFO or a device there would hold the main thread at
// the first setting read for ever. Anything there but a regular file (or a link to one) is set
// aside by the unreadable-store rule and the app starts from the defaults. Main thread only.
#pragma once

#include <QString>

namespace SettingsFileCheck {

// Where QSettings keeps this application's settings, for the organisation and application names
// already set.
QString path();
// Sets the file aside when it is neither missing nor a regular file; returns the aside path, or
// empty when nothing was set aside.
QString setAsideUnlessRegular();
// Tells the user once, through the unreadable-store notifier, of a file set aside earlier in this
// run; nothing when none was.
void tellIfSetAside();

}  // namespace SettingsFileCheck
