#include "worktrees/git_tool_runner.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QHash>
#include <QMetaObject>
#include <QMutex>
#include <QMutexLocker>
#include <QProcessEnvironment>
#include <QThreadPool>

#include "kit/process/child_process.h"

namespace GitWorktrees {
namespace {

constexpr auto kAvailabilityDeadline = 5s;
constexpr auto kAvailabilityKept = 10s;
constexpr auto kAvailabilityRenewed = 5s;  // a kept answer this old is checked again in the background

struct RunnerState {
  QMutex mutex;
  QString gitPath = QStringLiteral("/usr/bin/git");
  struct Answer {
    bool available = false;
    std::chrono::steady_clock::time_point at;
    bool renewing = false;
  };
  QHash<QString, Answer> availability;
};

// Never destroyed, like the pool: a task still running at exit reads the git path after the
// exit has run the destructors of static objects.
RunnerState& runnerState() {
  static RunnerState* state = new RunnerState;
  return *state;
}

QMap<QString, QString> childEnvironment(const QString& program, const QMap<QString, QString>& extra) {
  const QProcessEnvironment system = QProcessEnvironment::systemEnvironment();
  QMap<QString, QString> env;
  for (const QString& name : system.keys()) env.insert(name, system.value(name));
  for (auto it = extra.begin(); it != extra.end(); ++it) env.insert(it.key(), it.value());
  env.insert(QStringLiteral("GIT_TERMINAL_PROMPT"), QStringLiteral("0"));
  env.insert(QStringLiteral("GIT_PAGER"), QStringLiteral("cat"));
  env.insert(QStringLiteral("GIT_OPTIONAL_LOCKS"), QStringLiteral("0"));
  // git's translations follow LANGUAGE even under LC_ALL=C.UTF-8, and its messages are parsed.
  if (program == gitPath()) {
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    env.insert(QStringLiteral("LANGUAGE"), QString());
  }
  return env;
}

Output outputOf(const ChildProcess::Result& result) {
  Output output;
  switch (result.outcome) {
    case ChildProcess::Outcome::failedToStart:
      output.status = kStartFailed;
      output.err = result.error;
      break;
    case ChildProcess::Outcome::timedOut:
      output.status = kEnded;
      output.err = QStringLiteral("timeout");
      output.signal = result.signal;
      output.timedOut = true;
      break;
    case ChildProcess::Outcome::signaled:
      output.status = kEnded;
      output.err = QStringLiteral("ended by signal ") + QString::number(result.signal);
      output.signal = result.signal;
      break;
    case ChildProcess::Outcome::exited:
      output.status = result.exitCode;
      // A cut output is never used: it is not decoded, so it is held once, as bytes.
      if (!result.outputCut) {
        output.out = QString::fromUtf8(result.standardOutput);
        output.rawOut = result.standardOutput;
      }
      output.err = QString::fromUtf8(result.standardError);
      output.outputCut = result.outputCut;
      break;
  }
  return output;
}

}  // namespace

QString Output::message() const {
  const QString trimmedErr = err.trimmed();
  return trimmedErr.isEmpty() ? out.trimmed() : trimmedErr;
}

Output runTool(const QString& program, const QStringList& arguments, const ToolOptions& options) {
  ChildProcess::Options child;
  child.program = program;
  child.arguments = arguments;
  child.workingDirectory = options.workingDirectory;
  child.environment = childEnvironment(program, options.environment);
  child.timeout = options.timeout;
  child.killGrace = options.killGrace;
  child.maxOutputBytes = options.maxOutputBytes;
  return outputOf(ChildProcess::run(child));
}

QString gitPath() {
  RunnerState& state = runnerState();
  QMutexLocker lock(&state.mutex);
  return state.gitPath;
}

void setGitPath(const QString& path) {
  RunnerState& state = runnerState();
  QMutexLocker lock(&state.mutex);
  state.gitPath = path;
}

Output runGit(const QString& folder, const QStringList& arguments, std::chrono::milliseconds timeout) {
  ToolOptions options;
  options.timeout = timeout;
  return runTool(gitPath(), QStringList{QStringLiteral("-C"), folder} + arguments, options);
}

namespace {

bool checkAvailability(const QString& path) {
  if (!QFileInfo(path).isExecutable() || QFileInfo(path).isDir()) return false;
  ToolOptions options;
  options.timeout = kAvailabilityDeadline;
  options.killGrace = 500ms;
  return runTool(path, {QStringLiteral("--version")}, options).status == 0;
}

void keepAvailability(const QString& path, bool available) {
  RunnerState& state = runnerState();
  QMutexLocker lock(&state.mutex);
  state.availability.insert(path, {available, std::chrono::steady_clock::now(), false});
}

}  // namespace

// A caller that asks at least every few seconds (the worktree store, on the main thread) finds a
// kept answer that was renewed in the background and never waits for git after the first time.
bool isAvailable() {
  RunnerState& state = runnerState();
  const QString path = gitPath();
  const auto now = std::chrono::steady_clock::now();
  {
    QMutexLocker lock(&state.mutex);
    const auto kept = state.availability.find(path);
    if (kept != state.availability.end() && now - kept->at < kAvailabilityKept) {
      if (now - kept->at >= kAvailabilityRenewed && !kept->renewing) {
        kept->renewing = true;
        startOnPool([path] { keepAvailability(path, checkAvailability(path)); });
      }
      return kept->available;
    }
  }
  const bool available = checkAvailability(path);
  keepAvailability(path, available);
  return available;
}

void forgetAvailability() {
  RunnerState& state = runnerState();
  QMutexLocker lock(&state.mutex);
  state.availability.clear();
}

QThreadPool& pool() {
  // Never destroyed: a run still going at exit must not make the exit wait for it.
  static QThreadPool* instance = [] {
    auto* created = new QThreadPool;
    created->setMaxThreadCount(32);
    created->setExpiryTimeout(30000);
    created->setObjectName(QStringLiteral("git"));
    return created;
  }();
  return *instance;
}

void startOnPool(std::function<void()> task) { pool().start(std::move(task)); }

void deliverToMainThread(const QPointer<QObject>& context, std::function<void()> call) {
  QCoreApplication* app = QCoreApplication::instance();
  if (!app) return;
  // The guard is read on the main thread, where the context lives and dies.
  QMetaObject::invokeMethod(
      app, [context, call = std::move(call)] {
        if (context) call();
      },
      Qt::QueuedConnection);
}

}  // namespace GitWorktrees
