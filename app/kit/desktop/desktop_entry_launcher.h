// Starts an installed application from its desktop entry, detached from the app: the Exec line
// expanded into an argument list and executed directly (no shell), in its own session, with
// standard input from /dev/null and no inherited descriptor above 2.
#pragma once

#include <QString>
#include <QStringList>

#include "kit/desktop/desktop_entry.h"

namespace DesktopEntryLauncher {

// True when the program was found and exec'd. `workingDirectory` is used unless the entry names
// its own (Path=). Blocks only until the exec has happened.
bool launch(const DesktopEntry& entry, const QStringList& files, const QString& workingDirectory);
// The same start for an argument list of the caller's own: its first word is the program.
bool launchCommand(const QStringList& command, const QString& workingDirectory);

// The program of an argument list as exec will run it: a path as given, a bare name looked up
// in PATH; empty when there is no such executable.
QString resolveProgram(const QString& program);

}  // namespace DesktopEntryLauncher
