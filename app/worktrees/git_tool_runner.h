// Runs git, and the few other programs that go the same way (du, gh, the login shell for hook
// scripts), under a deadline and with a fixed environment; tells whether git can run; and moves
// blocking work off the main thread. Every git command of the app goes through `runTool`.
#pragma once

#include <QByteArray>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <chrono>
#include <functional>
#include <optional>
#include <type_traits>
#include <utility>

class QThreadPool;

namespace GitWorktrees {

using namespace std::chrono_literals;

// Deadlines of the callers.
inline constexpr std::chrono::milliseconds kQueryDeadline = 20s;        // read-only git, branch -d
inline constexpr std::chrono::milliseconds kDiskUsageDeadline = 60s;    // du
inline constexpr std::chrono::milliseconds kChangeDeadline = 180s;      // worktree add/remove, push
inline constexpr std::chrono::milliseconds kHookDeadline = 300s;        // setup and archive scripts

inline constexpr int kStartFailed = -1;
inline constexpr int kEnded = -2;  // ended by the deadline or by a signal

// The result of one run.
struct Output {
  int status = kStartFailed;  // exit status; -1 start failure; -2 ended (deadline or signal)
  QString out;                // standard output, not trimmed; empty for -1 and -2
  QByteArray rawOut;          // the same output as git wrote it, for parsers of file names
  QString err;                // standard error; the start error for -1; "timeout" or
                              // "ended by signal N" for -2
  int signal = 0;             // the signal that ended the child, when it was ended
  bool timedOut = false;      // the deadline ended it
  bool outputCut = false;     // standard output passed `ToolOptions::maxOutputBytes`: `out` and
                              // `rawOut` are then left empty
  // `err` trimmed when that is not empty, else `out` trimmed: the one text of a failed run.
  QString message() const;
};

struct ToolOptions {
  QString workingDirectory;                // empty: the app's own
  std::chrono::milliseconds timeout = kQueryDeadline;
  QMap<QString, QString> environment;      // laid over the app's environment
  std::chrono::milliseconds killGrace = 2s;  // SIGTERM to SIGKILL
  // Most bytes of standard output kept (the rest is read and dropped); none: all of it.
  std::optional<qsizetype> maxOutputBytes;
};

// Starts `program` (absolute path) with `arguments` and blocks until it ended and its output was
// read. The child gets the app's environment, the caller's variables over it, then
// GIT_TERMINAL_PROMPT=0, GIT_PAGER=cat and GIT_OPTIONAL_LOCKS=0; when `program` is the git path
// also LC_ALL=C.UTF-8 and an empty LANGUAGE, so git's messages are the English ones parsed here.
Output runTool(const QString& program, const QStringList& arguments, const ToolOptions& options = {});

// The git program every command runs ("/usr/bin/git" unless set; tests point it elsewhere).
QString gitPath();
void setGitPath(const QString& path);
// Runs git with "-C" and `folder` first, with the repository's configuration (what the user
// asks for; the app's own reads go through git_read.h).
Output runGit(const QString& folder, const QStringList& arguments,
              std::chrono::milliseconds timeout = kQueryDeadline);

// True exactly when the git path is executable and `git --version` exits 0 within 5 s. The
// answer is kept 10 s per path, since the worktree store asks on the main thread every refresh.
bool isAvailable();
// Forgets the kept answers (tests that change what a path holds).
void forgetAvailability();

// The pool that runs blocking git work: its own, with room for many long runs at once, so that
// a hung git or a 300 s hook script never starves the others.
QThreadPool& pool();

// Runs `work` on the pool and hands its value to `done` on the main thread, unless `context` is
// gone by then (the value is then dropped).
template <typename Work, typename Done>
void offload(QObject* context, Work work, Done done);

// Runs `task` on the pool (a helper of `offload` and the write queue).
void startOnPool(std::function<void()> task);
// Queues `call` to the main thread; it runs only if `context` is still alive there.
void deliverToMainThread(const QPointer<QObject>& context, std::function<void()> call);

template <typename Work, typename Done>
void offload(QObject* context, Work work, Done done) {
  QPointer<QObject> guard(context);
  startOnPool([guard, work = std::move(work), done = std::move(done)]() mutable {
    using Value = std::invoke_result_t<Work&>;
    if constexpr (std::is_void_v<Value>) {
      work();
      deliverToMainThread(guard, [done = std::move(done)]() mutable { done(); });
    } else {
      Value value = work();
      deliverToMainThread(guard, [done = std::move(done), value = std::move(value)]() mutable {
        done(std::move(value));
      });
    }
  });
}

}  // namespace GitWorktrees
