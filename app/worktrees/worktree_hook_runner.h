// Runs one worktree hook script with the user's login shell inside the worktree, off the main
// thread, with a 300 s limit and three variables that describe the worktree.
#pragma once

#include <QObject>
#include <QString>
#include <functional>

namespace WorktreeHookRunner {

struct Context {
  QString mainRoot;       // AMBREL_ROOT_PATH
  QString worktreePath;   // AMBREL_WORKTREE_PATH, and the working folder of the run
  QString workspaceName;  // AMBREL_WORKSPACE_NAME
};

struct Outcome {
  int exitCode = 0;  // -1 not started, -2 ended by the limit or a signal
  QString output;    // the error output trimmed, else the standard output trimmed
  bool operator==(const Outcome&) const = default;
};

// `SHELL` when set and executable, else the password entry's shell, else /bin/sh.
QString loginShell();

// Runs `script` (the `runnable` text of a hook plan) and hands the outcome to `done` on the main
// thread, unless `context` is gone. An empty script starts nothing and answers 0; a script that
// holds a NUL byte is not run (-1). Main thread only.
void run(const QString& script, const Context& hookContext, QObject* context, std::function<void(Outcome)> done);

}  // namespace WorktreeHookRunner
