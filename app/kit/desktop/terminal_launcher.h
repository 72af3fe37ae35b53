// Finds the user's terminal emulator and starts a script in a new terminal window, detached from
// the app. The terminal is the first that names an executable program: the setting
// "channel.terminalCommand" (a command prefix such as "xterm -e", split as a shell would), then
// the TERMINAL environment variable followed by "-e", then the first found in PATH of
// x-terminal-emulator, gnome-terminal, konsole, xfce4-terminal and xterm, each with the option
// after which it runs a command. Main thread for the settings read; starting blocks only until the
// terminal has been exec'd.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace TerminalLauncher {

inline const QString kCommandKey = QStringLiteral("channel.terminalCommand");

// The known terminals with the option that precedes the command, in the order they are tried.
const QList<QStringList>& knownTerminals();

// The command prefix of the terminal to use, or nothing when none is installed. `setting` is the
// stored command line and `terminalVariable` the value of TERMINAL (both empty when unset).
std::optional<QStringList> choose(const QString& setting, const QString& terminalVariable);
// The prefix chosen from the app's setting and this process's environment.
std::optional<QStringList> current();

// Runs "/bin/bash <script>" in a new window of the current terminal, in `workingDirectory`.
// False when no terminal was found or it could not be started.
bool runScript(const QString& script, const QString& workingDirectory);

}  // namespace TerminalLauncher
