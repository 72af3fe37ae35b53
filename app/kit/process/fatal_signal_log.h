// Leaves a trace of a crash in the debug log: on SIGSEGV, SIGBUS, SIGILL, SIGFPE or SIGABRT it
// appends one event line naming the signal, followed by the backtrace of the thread that took it
// (one "  at " line per frame), and then lets the signal take its course. A handler installed
// before (the address sanitizer's, say) runs next, so its own report still appears; without one
// the signal is raised again with its default disposition, so the exit status and the core file
// stay what they would have been.
// Install once on the main thread, early, before other threads start. The handler itself makes
// only async-signal-safe calls, on a descriptor opened at installation.
#pragma once

#include <QString>

namespace FatalSignalLog {

// Opens `logFile` for appending (its folder made private first, a link or foreign file refused as
// the debug log refuses them) and installs the handler. False, with nothing installed, when the
// file cannot be opened. Later calls change nothing and return whether the first one installed.
bool install(const QString& logFile);

}  // namespace FatalSignalLog
