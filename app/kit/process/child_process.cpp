#include "kit/process/child_process.h"

#include <QStandardPaths>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "kit/process/close_on_exec.h"
#include "kit/process/file_descriptor_limit.h"
#include "kit/text/native_name.h"

namespace ChildProcess {
namespace {

using Clock = std::chrono::steady_clock;

struct Pipe {
  int read = -1;
  int write = -1;
  bool open() {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return false;
    read = fds[0];
    write = fds[1];
    return true;
  }
  static void closeFd(int& fd) {
    if (fd >= 0) ::close(fd);
    fd = -1;
  }
  void closeBoth() {
    closeFd(read);
    closeFd(write);
  }
};

// Everything exec needs, prepared before the child starts: only async-signal-safe calls happen in the child.
struct ChildExecPlan {
  QByteArray program;
  std::vector<QByteArray> argStore;
  std::vector<QByteArray> envStore;
  std::vector<char*> argv;
  std::vector<char*> envp;
  QByteArray workingDirectory;
  bool hasEnvironment = false;
};

QString programOnPath(const QString& program) {
  if (program.contains(QLatin1Char('/'))) return program;
  return QStandardPaths::findExecutable(program);
}

ChildExecPlan makePlan(const Options& options, const QString& program) {
  ChildExecPlan plan;
  plan.program = NativeName::encode(program);
  plan.argStore.push_back(plan.program);
  for (const QString& a : options.arguments) plan.argStore.push_back(NativeName::encode(a));
  for (auto& a : plan.argStore) plan.argv.push_back(a.data());
  plan.argv.push_back(nullptr);
  if (options.environment) {
    plan.hasEnvironment = true;
    for (auto it = options.environment->begin(); it != options.environment->end(); ++it)
      plan.envStore.push_back(NativeName::encode(it.key() + QLatin1Char('=') + it.value()));
    for (auto& e : plan.envStore) plan.envp.push_back(e.data());
    plan.envp.push_back(nullptr);
  }
  if (!options.workingDirectory.isEmpty()) plan.workingDirectory = NativeName::encode(options.workingDirectory);
  return plan;
}

[[noreturn]] void execChild(const ChildExecPlan& plan, int in, int out, int err) {
  ::setpgid(0, 0);
  ::dup2(in, STDIN_FILENO);
  ::dup2(out, STDOUT_FILENO);
  ::dup2(err, STDERR_FILENO);
  CloseOnExec::fecharHerdadosNoFilho();
  FileDescriptorLimit::restaurarNoFilho();
  // The child shares the parent's memory until exec: a handler of the parent's must not run here
  // once signals are unblocked, so every caught signal goes back to its default first. SIGPIPE,
  // which the app ignores, is the child's to take as usual.
  struct sigaction dfl{};
  dfl.sa_handler = SIG_DFL;
  for (int signal = 1; signal < NSIG; ++signal) {
    struct sigaction current{};
    if (::sigaction(signal, nullptr, &current) != 0) continue;
    if (signal == SIGPIPE || (current.sa_handler != SIG_DFL && current.sa_handler != SIG_IGN))
      ::sigaction(signal, &dfl, nullptr);
  }
  sigset_t none;
  sigemptyset(&none);
  ::sigprocmask(SIG_SETMASK, &none, nullptr);
  if (!plan.workingDirectory.isEmpty() && ::chdir(plan.workingDirectory.constData()) != 0) ::_exit(127);
  if (plan.hasEnvironment)
    ::execve(plan.program.constData(), plan.argv.data(), plan.envp.data());
  else
    ::execv(plan.program.constData(), plan.argv.data());
  ::_exit(127);
}

// fork() of this large, many-threaded process copies its page tables under the memory map's lock,
// which stalls every other thread (the main thread's painting too) for each child started. vfork
// copies nothing: the child borrows the memory until exec, with this thread suspended. It makes
// only system calls on the plan made beforehand, and every signal stays blocked across the vfork
// so that no handler runs in the child before execChild has reset them.
pid_t spawnChild(const ChildExecPlan& plan, int in, int out, int err) {
  sigset_t all, previous;
  sigfillset(&all);
  ::pthread_sigmask(SIG_SETMASK, &all, &previous);
  const pid_t pid = ::vfork();
  if (pid == 0) execChild(plan, in, out, err);
  const int spawnErrno = errno;
  ::pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  errno = spawnErrno;
  return pid;
}

// Reads what the pipe holds; past `cap` bytes kept, the rest is read and dropped, and `cut` set.
void drain(int& fd, QByteArray& into, std::optional<qsizetype> cap, bool* cut) {
  char buffer[16384];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n > 0) {
      const qsizetype room = cap ? std::max<qsizetype>(0, *cap - into.size()) : qsizetype(n);
      // A capped output grows in place up to its cap: no copy of it is ever held twice. Pages
      // of the reservation that nothing was written to are never touched.
      if (cap && into.isEmpty() && room > 0) into.reserve(*cap);
      into.append(buffer, std::min<qsizetype>(room, n));
      if (room < n && cut) *cut = true;
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
    Pipe::closeFd(fd);  // end of file or error
    return;
  }
}

// Checked on the name's own bytes: QFileInfo cannot reach a name that is not UTF-8.
bool isRunnableProgramFile(const QString& path) {
  const QByteArray bytes = NativeName::encode(path);
  struct stat info {};
  return ::stat(bytes.constData(), &info) == 0 && !S_ISDIR(info.st_mode) && ::access(bytes.constData(), X_OK) == 0;
}

bool isWorkingFolder(const QString& path) {
  struct stat info {};
  return ::stat(NativeName::encode(path).constData(), &info) == 0 && S_ISDIR(info.st_mode);
}

void setNonBlocking(int fd) { ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK); }

}  // namespace

Result run(const Options& options) {
  Result result;
  const QString program = programOnPath(options.program);
  if (program.isEmpty() || !isRunnableProgramFile(program)) {
    result.error = QStringLiteral("program not found: ") + options.program;
    return result;
  }
  if (!options.workingDirectory.isEmpty() && !isWorkingFolder(options.workingDirectory)) {
    result.error = QStringLiteral("working folder not found: ") + options.workingDirectory;
    return result;
  }
  const ChildExecPlan plan = makePlan(options, program);
  Pipe in, out, err;
  if (!in.open() || !out.open() || !err.open()) {
    result.error = QStringLiteral("cannot create pipes: ") + QString::fromLocal8Bit(std::strerror(errno));
    in.closeBoth(); out.closeBoth(); err.closeBoth();
    return result;
  }
  int devNull = -1;
  if (!options.input) devNull = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
  const pid_t pid = spawnChild(plan, options.input ? in.read : devNull, out.write, err.write);
  if (pid < 0) {
    result.error = QStringLiteral("cannot fork: ") + QString::fromLocal8Bit(std::strerror(errno));
    in.closeBoth(); out.closeBoth(); err.closeBoth();
    if (devNull >= 0) ::close(devNull);
    return result;
  }
  ::setpgid(pid, pid);  // also from the parent, so the group exists before any signal
  if (devNull >= 0) ::close(devNull);
  Pipe::closeFd(in.read);
  Pipe::closeFd(out.write);
  Pipe::closeFd(err.write);
  if (!options.input) Pipe::closeFd(in.write);
  for (int fd : {in.write, out.read, err.read})
    if (fd >= 0) setNonBlocking(fd);

  const QByteArray input = options.input.value_or(QByteArray());
  qsizetype inputOffset = 0;
  if (in.write >= 0 && input.isEmpty()) Pipe::closeFd(in.write);

  const auto deadline = Clock::now() + options.timeout;
  std::optional<Clock::time_point> killAt;
  bool exited = false;
  int status = 0;
  std::optional<Clock::time_point> drainUntil;
  while (true) {
    if (!exited) {
      const pid_t w = ::waitpid(pid, &status, WNOHANG);
      if (w == pid) {
        exited = true;
        // Grandchildren may keep the pipes open: read what is there for a moment, then stop.
        drainUntil = Clock::now() + std::chrono::milliseconds(200);
      }
    }
    if (exited && ((out.read < 0 && err.read < 0) || Clock::now() >= *drainUntil)) break;
    const auto now = Clock::now();
    if (!exited && !killAt && now >= deadline) {
      result.outcome = Outcome::timedOut;
      ::kill(-pid, SIGTERM);
      killAt = now + options.killGrace;
    }
    if (!exited && !killAt && options.cancel && options.cancel->load()) {
      result.cancelled = true;
      ::kill(-pid, SIGTERM);
      killAt = now + options.killGrace;
    }
    if (!exited && killAt && now >= *killAt) {
      ::kill(-pid, SIGKILL);
      killAt = now + std::chrono::hours(1);
    }
    pollfd fds[3];
    nfds_t count = 0;
    if (out.read >= 0) fds[count++] = {out.read, POLLIN, 0};
    if (err.read >= 0) fds[count++] = {err.read, POLLIN, 0};
    if (in.write >= 0) fds[count++] = {in.write, POLLOUT, 0};
    const int rc = ::poll(fds, count, 20);
    if (rc < 0 && errno != EINTR) break;
    if (out.read >= 0) drain(out.read, result.standardOutput, options.maxOutputBytes, &result.outputCut);
    if (err.read >= 0) drain(err.read, result.standardError, options.maxOutputBytes, nullptr);
    if (in.write >= 0) {
      const ssize_t n = ::write(in.write, input.constData() + inputOffset,
                                static_cast<size_t>(input.size() - inputOffset));
      if (n > 0) inputOffset += n;
      if ((n < 0 && errno != EAGAIN && errno != EINTR) || inputOffset >= input.size())
        Pipe::closeFd(in.write);
    }
  }
  Pipe::closeFd(in.write);
  Pipe::closeFd(out.read);
  Pipe::closeFd(err.read);
  if (!exited) ::waitpid(pid, &status, 0);
  if (result.outcome == Outcome::timedOut) {
    result.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  } else if (WIFSIGNALED(status)) {
    result.outcome = Outcome::signaled;
    result.signal = WTERMSIG(status);
  } else {
    result.outcome = Outcome::exited;
    result.exitCode = WEXITSTATUS(status);
  }
  return result;
}

}  // namespace ChildProcess
