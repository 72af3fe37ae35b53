#include "card/resume_conflict.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTimer>
#include <cerrno>
#include <csignal>
#include <memory>
#include <poll.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <utility>

#include "live/session_registry.h"

namespace ResumeConflict {
namespace {

constexpr int kPollMs = 100;

Ask& installedResumeAsk() {
  static Ask ask;
  return ask;
}

// Whether a process holds the pid. A process of another user answers EPERM: it exists, and it must
// not be taken for gone, or the session would be resumed while it still writes to it.
bool exists(qint32 pid) { return ::kill(pid, 0) == 0 || errno == EPERM; }

// The live process, held by a pidfd where the kernel offers one: once its identity is confirmed,
// neither the signal nor the checks that follow can reach a process that later takes the pid.
class Target {
 public:
  explicit Target(qint32 pid) : pid_(pid) {
    const long fd = ::syscall(SYS_pidfd_open, pid, 0);
    if (fd >= 0) pidfd_ = static_cast<int>(fd);
  }
  ~Target() {
    if (pidfd_ >= 0) ::close(pidfd_);
  }
  Target(const Target&) = delete;
  Target& operator=(const Target&) = delete;

  bool terminate() const {
    if (pidfd_ >= 0) return ::syscall(SYS_pidfd_send_signal, pidfd_, SIGTERM, nullptr, 0) == 0;
    return ::kill(pid_, SIGTERM) == 0;
  }
  // A pidfd turns readable when its process has ended (a zombie counts as ended).
  bool alive() const {
    if (pidfd_ < 0) return exists(pid_);
    pollfd ready{pidfd_, POLLIN, 0};
    return ::poll(&ready, 1, 0) == 0;
  }

 private:
  qint32 pid_;
  int pidfd_ = -1;
};

// Checks every 100 ms until the process is gone or the deadline passes.
void poll(std::shared_ptr<const Target> target, QDeadlineTimer deadline, std::function<void(bool)> done) {
  QTimer::singleShot(kPollMs, qApp, [target = std::move(target), deadline, done = std::move(done)]() mutable {
    if (!target->alive()) return done(true);
    if (deadline.hasExpired()) return done(false);
    poll(std::move(target), deadline, std::move(done));
  });
}

}  // namespace

void setAsk(Ask ask) { installedResumeAsk() = std::move(ask); }

Decision ask(const LiveSession& session) {
  // A copy: the alert's event loop may run anything, a new installation too.
  const Ask asking = installedResumeAsk();
  return asking ? asking(session) : Decision::cancel;
}

void terminate(const LiveSession& session, double timeoutSeconds, std::function<void(bool)> done) {
  const qint32 pid = session.pid;
  const auto finish = [&done](bool gone) {
    QTimer::singleShot(0, qApp, [done, gone] { done(gone); });
  };
  if (pid <= 1) return finish(false);
  // Opened before the identity check, so the process checked is the one signalled.
  auto target = std::make_shared<const Target>(pid);
  if (!target->alive()) return finish(true);
  const auto start = SessionRegistry::processStart(pid);
  // Unknown start: gone meanwhile, or a process whose identity cannot be confirmed (not signalled).
  if (!start) return finish(!target->alive());
  // The number now belongs to another process: the session's own process is gone.
  if (!SessionRegistry::startsMatch(*start, session.startedAt)) return finish(true);
  if (!target->terminate()) return finish(false);
  poll(std::move(target), QDeadlineTimer(static_cast<qint64>(timeoutSeconds * 1000.0)), std::move(done));
}

}  // namespace ResumeConflict
