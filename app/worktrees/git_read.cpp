#include "worktrees/git_read.h"

#include <QList>
#include <utility>

#include "worktrees/git_submodules.h"

namespace GitWorktrees {
namespace {

using Setting = std::pair<QString, QString>;

// The commands that can show a diff, and so run a textconv or an external diff program.
bool makesDiffs(const QString& command) {
  static const QStringList commands{QStringLiteral("diff"),       QStringLiteral("log"),
                                    QStringLiteral("show"),       QStringLiteral("diff-files"),
                                    QStringLiteral("diff-index"), QStringLiteral("diff-tree")};
  return commands.contains(command);
}

// The commands that compare the worktree with the index, and so run git in each checked-out
// submodule to tell whether its content changed.
bool looksInsideSubmodules(const QString& command) {
  static const QStringList commands{QStringLiteral("status"), QStringLiteral("diff"), QStringLiteral("diff-files"),
                                    QStringLiteral("diff-index")};
  return commands.contains(command);
}

// The index of the command among git's arguments: the first that is neither an option nor the
// value of "-c" or "-C".
qsizetype commandIndex(const QStringList& arguments) {
  for (qsizetype i = 0; i < arguments.size(); ++i) {
    const QString& argument = arguments[i];
    if (argument == QLatin1String("-c") || argument == QLatin1String("-C")) ++i;
    else if (!argument.startsWith(QLatin1Char('-'))) return i;
  }
  return -1;
}

QList<Setting> readSettings(const QStringList& drivers) {
  QList<Setting> settings{{QStringLiteral("core.fsmonitor"), QStringLiteral("false")},
                          {QStringLiteral("diff.external"), QString()},
                          // A submodule's change as one line: another form runs git's diff in
                          // the submodule, with its textconv and diff programs.
                          {QStringLiteral("diff.submodule"), QStringLiteral("short")},
                          {QStringLiteral("log.showSignature"), QStringLiteral("false")}};
  for (const QString& name : drivers) {
    const QString prefix = QStringLiteral("filter.") + name + QLatin1Char('.');
    for (const char* command : {"clean", "smudge", "process"}) settings.append({prefix + QLatin1String(command), QString()});
    settings.append({prefix + QStringLiteral("required"), QStringLiteral("false")});
  }
  return settings;
}

// Keys handed through the environment reach git whole, whatever a driver's name holds, and win
// over every configuration file.
QMap<QString, QString> configEnvironment(const QList<Setting>& settings) {
  QMap<QString, QString> environment;
  environment.insert(QStringLiteral("GIT_CONFIG_COUNT"), QString::number(settings.size()));
  for (qsizetype i = 0; i < settings.size(); ++i) {
    environment.insert(QStringLiteral("GIT_CONFIG_KEY_") + QString::number(i), settings[i].first);
    environment.insert(QStringLiteral("GIT_CONFIG_VALUE_") + QString::number(i), settings[i].second);
  }
  return environment;
}

}  // namespace

GitRead readCommand(const QString& folder, const QStringList& arguments, const QStringList& drivers,
                    std::chrono::milliseconds timeout) {
  GitRead read;
  QStringList command = arguments;
  const qsizetype at = commandIndex(command);
  if (at >= 0 && makesDiffs(command[at])) {
    command.insert(at + 1, QStringLiteral("--no-ext-diff"));
    command.insert(at + 2, QStringLiteral("--no-textconv"));
  }
  read.arguments = QStringList{QStringLiteral("-C"), folder, QStringLiteral("--no-pager")} + command;
  read.options.timeout = timeout;
  read.options.environment = configEnvironment(readSettings(drivers));
  return read;
}

GitRead readCommand(const QString& folder, const QStringList& arguments, std::chrono::milliseconds timeout) {
  const qsizetype at = commandIndex(arguments);
  const bool inside = at >= 0 && looksInsideSubmodules(arguments[at]);
  return readCommand(folder, arguments, inside ? filterDriversWithSubmodules(folder) : filterDrivers(folder), timeout);
}

Output runRead(const GitRead& read) { return runTool(gitPath(), read.arguments, read.options); }

Output runGitRead(const QString& folder, const QStringList& arguments, std::chrono::milliseconds timeout) {
  return runRead(readCommand(folder, arguments, timeout));
}

QStringList filterDrivers(const QString& folder) {
  const Output listed = runGit(folder, {QStringLiteral("config"), QStringLiteral("--null"), QStringLiteral("--name-only"),
                                        QStringLiteral("--get-regexp"), QStringLiteral("^filter\\.")});
  QStringList names;
  if (listed.status != 0) return names;
  // Each key is filter.<name>.<setting>; the name may itself hold dots.
  for (const QByteArray& key : listed.rawOut.split('\0')) {
    const qsizetype last = key.lastIndexOf('.');
    if (last <= 7) continue;
    const QString name = QString::fromUtf8(key.mid(7, last - 7));
    if (!names.contains(name)) names.append(name);
  }
  return names;
}

QStringList filterDriversWithSubmodules(const QString& folder) {
  QStringList names = filterDrivers(folder);
  for (const QString& submodule : checkedOutSubmodules(folder))
    for (const QString& name : filterDrivers(submodule))
      if (!names.contains(name)) names.append(name);
  return names;
}

}  // namespace GitWorktrees
