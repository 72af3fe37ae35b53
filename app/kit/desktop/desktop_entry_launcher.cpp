#include "kit/desktop/desktop_entry_launcher.h"

#include <QFileInfo>
#include <QStandardPaths>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include <sys/syscall.h>

#include "kit/text/native_name.h"

extern char** environ;

namespace DesktopEntryLauncher {
namespace {

// Async-signal-safe: closes every descriptor above `keep`.
void closeAbove(int keep) {
  if (syscall(SYS_close_range, static_cast<unsigned>(keep) + 1, ~0U, 0U) == 0) return;
  const long max = sysconf(_SC_OPEN_MAX);
  for (long fd = keep + 1; fd < (max > 0 ? max : 1024); ++fd) ::close(static_cast<int>(fd));
}

}  // namespace

QString resolveProgram(const QString& program) {
  if (program.contains(u'/')) {
    const QFileInfo info(program);
    return info.isFile() && info.isExecutable() ? info.absoluteFilePath() : QString();
  }
  return QStandardPaths::findExecutable(program);
}

bool launch(const DesktopEntry& entry, const QStringList& files, const QString& workingDirectory) {
  const std::optional<QStringList> command = entry.commandLine(files);
  if (!command) return false;
  return launchCommand(*command, entry.workingDirectory.isEmpty() ? workingDirectory : entry.workingDirectory);
}

bool launchCommand(const QStringList& command, const QString& folder) {
  if (command.isEmpty()) return false;
  const QString program = resolveProgram(command.first());
  if (program.isEmpty()) return false;

  // Everything the child needs is prepared before fork: after it only async-signal-safe calls.
  const QByteArray programPath = NativeName::encode(program);
  std::vector<QByteArray> storage;
  for (const QString& argument : command) storage.push_back(NativeName::encode(argument));
  std::vector<char*> argv;
  for (QByteArray& a : storage) argv.push_back(a.data());
  argv.push_back(nullptr);
  const QByteArray cwd = NativeName::encode(folder);

  int report[2];
  if (pipe2(report, O_CLOEXEC) != 0) return false;
  const int devNull = ::open("/dev/null", O_RDONLY | O_CLOEXEC);

  const pid_t middle = fork();
  if (middle < 0) {
    ::close(report[0]);
    ::close(report[1]);
    if (devNull >= 0) ::close(devNull);
    return false;
  }
  if (middle == 0) {
    // The middle child exits at once so that the application is re-parented and never a zombie.
    const pid_t child = fork();
    if (child != 0) _exit(child < 0 ? 1 : 0);
    setsid();
    sigset_t all;
    sigemptyset(&all);
    sigprocmask(SIG_SETMASK, &all, nullptr);
    if (devNull >= 0) dup2(devNull, STDIN_FILENO);
    if (!cwd.isEmpty() && chdir(cwd.constData()) != 0) {
      // A working folder that is gone is not a reason not to open the application.
    }
    // Nothing inherited stays open above 2 but the report pipe, moved to 3 (close-on-exec, so
    // a successful exec closes it and the parent reads end of file).
    if (report[1] != 3 && dup3(report[1], 3, O_CLOEXEC) < 0) _exit(127);
    closeAbove(3);
    execve(programPath.constData(), argv.data(), environ);
    const int error = errno;
    ssize_t ignored = write(3, &error, sizeof error);
    (void)ignored;
    _exit(127);
  }
  ::close(report[1]);
  if (devNull >= 0) ::close(devNull);
  int status = 0;
  while (waitpid(middle, &status, 0) < 0 && errno == EINTR) {
  }
  int childError = 0;
  ssize_t got;
  do {
    got = ::read(report[0], &childError, sizeof childError);
  } while (got < 0 && errno == EINTR);
  ::close(report[0]);
  const bool middleOk = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return middleOk && got == 0;
}

}  // namespace DesktopEntryLauncher
