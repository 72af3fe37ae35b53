#include "worktrees/worktree_hook_runner.h"

#include <QFile>
#include <QFileInfo>

#include <pwd.h>
#include <unistd.h>

#include "worktrees/git_tool_runner.h"
#include "worktrees/worktree_hook_bundle.h"
#include "kit/localization_manager.h"

namespace WorktreeHookRunner {
namespace {

bool isExecutableFile(const QString& path) {
  const QFileInfo info(path);
  return !path.isEmpty() && info.isFile() && info.isExecutable();
}

QString passwordEntryShell() {
  const struct passwd* entry = ::getpwuid(::getuid());
  return entry && entry->pw_shell ? QFile::decodeName(entry->pw_shell) : QString();
}

Outcome runBlocking(const QString& shell, const QString& script, const Context& hookContext) {
  GitWorktrees::ToolOptions options;
  options.workingDirectory = hookContext.worktreePath;
  options.timeout = GitWorktrees::kHookDeadline;
  options.environment = {
      {environmentName(WorktreeHookVariable::rootPath), hookContext.mainRoot},
      {environmentName(WorktreeHookVariable::worktreePath), hookContext.worktreePath},
      {environmentName(WorktreeHookVariable::workspaceName), hookContext.workspaceName},
  };
  const GitWorktrees::Output output = GitWorktrees::runTool(shell, {QStringLiteral("-lc"), script}, options);
  return Outcome{output.status, output.message()};
}

}  // namespace

QString loginShell() {
  const QString fromEnvironment = qEnvironmentVariable("SHELL");
  if (isExecutableFile(fromEnvironment)) return fromEnvironment;
  const QString fromPasswordEntry = passwordEntryShell();
  if (isExecutableFile(fromPasswordEntry)) return fromPasswordEntry;
  return QStringLiteral("/bin/sh");
}

void run(const QString& script, const Context& hookContext, QObject* context, std::function<void(Outcome)> done) {
  const QString trimmed = script.trimmed();
  if (trimmed.isEmpty()) {
    GitWorktrees::deliverToMainThread(context, [done] { done(Outcome{0, QString()}); });
    return;
  }
  // A NUL would cut the argument short: the shell would run another script than the one shown.
  if (trimmed.contains(QChar(0))) {
    const QString why = localized(QStringLiteral("Worktree Hook Script Has NUL"),
                                  QStringLiteral("The script holds a NUL byte and was not run."));
    GitWorktrees::deliverToMainThread(context, [done, why] { done(Outcome{GitWorktrees::kStartFailed, why}); });
    return;
  }
  const QString shell = loginShell();
  GitWorktrees::offload(context, [shell, trimmed, hookContext] { return runBlocking(shell, trimmed, hookContext); },
                        std::move(done));
}

}  // namespace WorktreeHookRunner
