#include "worktrees/git_read.h"

#include <QList>
#include <utility>

#include "kit/text/native_name.h"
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

// The environment that keeps a read from starting a transport. In a partial clone git fetches an
// object it lacks from the promisor remote, and that fetch runs what the repository's
// configuration names (core.sshCommand, core.gitProxy, remote.<name>.uploadpack, an ext:: URL it
// allows). GIT_NO_LAZY_FETCH (git 2.39.4 and later) stops that fetch before it starts; for an
// older git, a list of allowed protocols wins over every protocol.*.allow setting, and "/" can be
// no protocol's name, so none is allowed.
void refuseTransports(QMap<QString, QString>& environment) {
  environment.insert(QStringLiteral("GIT_ALLOW_PROTOCOL"), QStringLiteral("/"));
  environment.insert(QStringLiteral("GIT_NO_LAZY_FETCH"), QStringLiteral("1"));
}

// Whether git failed for want of the fetch refuseTransports keeps it from: "lazy fetching
// disabled", or from an older git "transport 'ssh' not allowed". Plain searches, no static
// object: a read can still end on the pool while the exit destroys those.
bool wantedAFetch(const QString& err) {
  if (err.contains(QLatin1String("lazy fetching disabled"))) return true;
  const qsizetype transport = err.indexOf(QLatin1String("transport '"));
  return transport >= 0 && err.indexOf(QLatin1String("' not allowed"), transport) > 0;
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
  refuseTransports(read.options.environment);
  read.drivers = drivers;
  return read;
}

GitRead readCommand(const QString& folder, const QStringList& arguments, std::chrono::milliseconds timeout) {
  const qsizetype at = commandIndex(arguments);
  if (at < 0 || !looksInsideSubmodules(arguments[at])) return readCommand(folder, arguments, filterDrivers(folder), timeout);
  const SubmoduleScan scan = scanSubmodules(folder);
  GitRead read = readCommand(folder, arguments, scan.drivers, timeout);
  // A submodule the scan could not follow as git would: git then looks inside none.
  if (!scan.complete) read.arguments.insert(commandIndex(read.arguments) + 1, QStringLiteral("--ignore-submodules=dirty"));
  return read;
}

Output runRead(const GitRead& read) {
  Output output = runTool(gitPath(), read.arguments, read.options);
  // git's own lines name only the refused transport; the first line, which a panel shows, says why.
  if (output.status != 0 && wantedAFetch(output.err)) output.err.prepend(QString::fromUtf8(kFetchRefused) + QLatin1Char('\n'));
  return output;
}

Output runGitRead(const QString& folder, const QStringList& arguments, std::chrono::milliseconds timeout) {
  return runRead(readCommand(folder, arguments, timeout));
}

ReadConfig readConfig(const QString& folder) {
  const Output listed = runGit(folder, {QStringLiteral("config"), QStringLiteral("--null"), QStringLiteral("--get-regexp"),
                                        QStringLiteral("^filter\\.|^core\\.worktree$")});
  ReadConfig config;
  if (listed.status != 0) return config;
  // Each entry is the key, then a newline and the value when it has one.
  for (const QByteArray& entry : listed.rawOut.split('\0')) {
    const qsizetype newline = entry.indexOf('\n');
    const QByteArray key = newline < 0 ? entry : entry.left(newline);
    if (key == "core.worktree") {
      config.worktree = NativeName::decode(newline < 0 ? QByteArray() : entry.mid(newline + 1));
      continue;
    }
    // Each other key is filter.<name>.<setting>; the name may itself hold dots, and any byte.
    const qsizetype last = key.lastIndexOf('.');
    if (last <= 7) continue;
    const QString name = NativeName::decode(key.mid(7, last - 7));
    if (!config.drivers.contains(name)) config.drivers.append(name);
  }
  return config;
}

QStringList filterDrivers(const QString& folder) { return readConfig(folder).drivers; }

}  // namespace GitWorktrees
