#include "ferrule/session_takeover.h"

#include <signal.h>
#include <sys/syscall.h>
#include <sys/stat.h>
#include <unistd.h>

#include <optional>

#include "ferrule/channel_registry.h"
#include "ferrule/decimal.h"
#include "ferrule/private_file.h"

namespace SessionTakeover {
namespace {

std::string procPath(pid_t pid, const char* item) {
  return "/proc/" + std::to_string(pid) + "/" + item;
}

// The PPid line of /proc/<pid>/status; none when it cannot be read.
std::optional<pid_t> parentOf(pid_t pid) {
  std::string status;
  if (!PrivateFile::read(procPath(pid, "status"), status)) return std::nullopt;
  const size_t at = status.find("\nPPid:");
  if (at == std::string::npos) return std::nullopt;
  const size_t start = status.find_first_not_of(" \t", at + 6);
  if (start == std::string::npos) return std::nullopt;
  const size_t end = status.find('\n', start);
  const auto value = Decimal::parseInt64(status.substr(start, end - start));
  if (!value) return std::nullopt;
  return static_cast<pid_t>(*value);
}

// pidfds through the system calls themselves: this C library's header for them has no C
// linkage for C++.
int openProcess(pid_t pid) { return static_cast<int>(::syscall(SYS_pidfd_open, pid, 0)); }

bool sendSignal(int pidfd, int signal) {
  return ::syscall(SYS_pidfd_send_signal, pidfd, signal, nullptr, 0) == 0;
}

bool stillRuns(int pidfd) { return sendSignal(pidfd, 0); }

class ProcessHandle {
 public:
  explicit ProcessHandle(pid_t pid) : fd_(openProcess(pid)) {}
  ~ProcessHandle() {
    if (fd_ >= 0) ::close(fd_);
  }
  ProcessHandle(const ProcessHandle&) = delete;
  ProcessHandle& operator=(const ProcessHandle&) = delete;
  bool valid() const { return fd_ >= 0; }
  int fd() const { return fd_; }

 private:
  int fd_;
};

}  // namespace

InstanceMark instanceMark(pid_t pid, const std::string& instance) {
  std::string environ;
  if (!PrivateFile::read(procPath(pid, "environ"), environ, 16 << 20))
    return InstanceMark::Unreadable;
  const std::string name = "ZB_INSTANCE=";
  for (size_t at = 0; at < environ.size();) {
    size_t end = environ.find('\0', at);
    if (end == std::string::npos) end = environ.size();
    const std::string_view item(environ.data() + at, end - at);
    if (item.substr(0, name.size()) == name)
      return item.substr(name.size()) == instance ? InstanceMark::Matches : InstanceMark::Differs;
    at = end + 1;
  }
  return InstanceMark::Absent;
}

bool runsOurExecutable(pid_t pid) {
  struct stat theirs {}, ours {};
  return ::stat(procPath(pid, "exe").c_str(), &theirs) == 0 &&
         ::stat("/proc/self/exe", &ours) == 0 && theirs.st_dev == ours.st_dev &&
         theirs.st_ino == ours.st_ino;
}

bool isAncestor(pid_t ancestor, pid_t pid) {
  // A chain of parents is short; the bound only guards against a loop read while pids change.
  for (int step = 0; step < 256 && pid > 1; ++step) {
    const std::optional<pid_t> parent = parentOf(pid);
    if (!parent) return false;
    if (*parent == ancestor) return true;
    pid = *parent;
  }
  return false;
}

bool endSession(const nlohmann::json& entry) {
  const std::optional<pid_t> server = ChannelRegistry::processId(entry, "pid");
  const auto instance = entry.find("instance");
  if (!server || instance == entry.end() || !instance->is_string()) return false;
  const std::optional<pid_t> launcher = ChannelRegistry::processId(entry, "launcherPid");

  // The pidfds are opened first and checked to still run after the /proc reads: the reads then
  // described the very processes the signals go to.
  const ProcessHandle serverHandle(*server);
  if (!serverHandle.valid()) return false;
  const InstanceMark mark = instanceMark(*server, instance->get<std::string>());
  if (mark != InstanceMark::Matches && !(mark == InstanceMark::Absent && runsOurExecutable(*server)))
    return false;
  std::optional<ProcessHandle> launcherHandle;
  if (launcher) {
    launcherHandle.emplace(*launcher);
    if (!launcherHandle->valid() || !isAncestor(*launcher, *server)) return false;
    if (!stillRuns(launcherHandle->fd())) return false;
  }
  if (!stillRuns(serverHandle.fd())) return false;

  if (launcherHandle) sendSignal(launcherHandle->fd(), SIGTERM);
  sendSignal(serverHandle.fd(), SIGTERM);
  return true;
}

}  // namespace SessionTakeover
