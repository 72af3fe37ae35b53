#include "kit/desktop/terminal_launcher.h"

#include <QSettings>

#include "kit/desktop/desktop_entry_launcher.h"
#include "kit/settings_values.h"
#include "kit/text/shell_words.h"

namespace TerminalLauncher {
namespace {

// A prefix whose program exists, with that program as exec will find it.
std::optional<QStringList> runnablePrefix(const std::optional<QStringList>& prefix) {
  if (!prefix || prefix->isEmpty()) return std::nullopt;
  if (DesktopEntryLauncher::resolveProgram(prefix->first()).isEmpty()) return std::nullopt;
  return prefix;
}

std::optional<QStringList> fromVariable(const QString& terminalVariable) {
  std::optional<QStringList> words = ShellWords::split(terminalVariable.trimmed());
  if (words && !words->isEmpty()) words->append(QStringLiteral("-e"));
  return words;
}

}  // namespace

const QList<QStringList>& knownTerminals() {
  static const QList<QStringList> terminals{
      {QStringLiteral("x-terminal-emulator"), QStringLiteral("-e")},
      {QStringLiteral("gnome-terminal"), QStringLiteral("--")},
      {QStringLiteral("konsole"), QStringLiteral("-e")},
      {QStringLiteral("xfce4-terminal"), QStringLiteral("-x")},
      {QStringLiteral("xterm"), QStringLiteral("-e")},
  };
  return terminals;
}

std::optional<QStringList> choose(const QString& setting, const QString& terminalVariable) {
  if (auto chosen = runnablePrefix(ShellWords::split(setting.trimmed()))) return chosen;
  if (auto chosen = runnablePrefix(fromVariable(terminalVariable))) return chosen;
  for (const QStringList& terminal : knownTerminals())
    if (auto chosen = runnablePrefix(terminal)) return chosen;
  return std::nullopt;
}

std::optional<QStringList> current() {
  const QSettings settings;
  return choose(SettingsValues::readString(settings, kCommandKey), qEnvironmentVariable("TERMINAL"));
}

bool runScript(const QString& script, const QString& workingDirectory) {
  std::optional<QStringList> command = current();
  if (!command) return false;
  command->append({QStringLiteral("/bin/bash"), script});
  return DesktopEntryLauncher::launchCommand(*command, workingDirectory);
}

}  // namespace TerminalLauncher
