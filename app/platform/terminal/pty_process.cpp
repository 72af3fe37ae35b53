#include "platform/terminal/pty_process.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QPointer>
#include <QProcessEnvironment>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <QTimer>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <vector>

#include "kit/process/close_on_exec.h"
#include "kit/debug_log.h"
#include "kit/process/file_descriptor_limit.h"
#include "kit/localization_manager.h"
#include "platform/dbus/session_bus.h"

namespace {

// Handing output to the terminal lasts at most this long before the event loop (input,
// painting) runs again.
constexpr std::chrono::milliseconds kOutputTurn{8};
constexpr int kExitPollMilliseconds = 50;

int openPidfd(pid_t pid) {
#ifdef SYS_pidfd_open
  return static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));  // close-on-exec by definition
#else
  (void)pid;
  return -1;
#endif
}

std::optional<int> exitStatusOf(int status, int& signalNumber) {
  signalNumber = 0;
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) signalNumber = WTERMSIG(status);
  return std::nullopt;
}

QString executableOnPath(const QString& program, const QMap<QString, QString>& environment) {
  if (program.isEmpty()) return {};
  if (program.contains(QLatin1Char('/'))) {
    const QFileInfo info(program);
    return info.isFile() && info.isExecutable() ? info.absoluteFilePath() : QString();
  }
  QString path = environment.value(QStringLiteral("PATH"));
  if (path.isEmpty()) path = QStringLiteral("/usr/local/bin:/usr/bin:/bin");
  return QStandardPaths::findExecutable(program, path.split(QLatin1Char(':'), Qt::SkipEmptyParts));
}

// Owns the strings execve needs, built before fork so the child allocates nothing.
struct PtyExecPlan {
  std::string path;
  std::string directory;
  std::vector<std::string> argumentStorage;
  std::vector<std::string> environmentStorage;
  std::vector<char*> argv;
  std::vector<char*> envp;
  std::string failure;

  void seal() {
    for (std::string& s : argumentStorage) argv.push_back(s.data());
    argv.push_back(nullptr);
    for (std::string& s : environmentStorage) envp.push_back(s.data());
    envp.push_back(nullptr);
  }
};

[[noreturn]] void runChild(const PtyExecPlan& plan, int slave) {
  ::setsid();
  ::ioctl(slave, TIOCSCTTY, 0);
  ::dup2(slave, STDIN_FILENO);
  ::dup2(slave, STDOUT_FILENO);
  ::dup2(slave, STDERR_FILENO);
  struct sigaction standard {};
  standard.sa_handler = SIG_DFL;
  for (int sig = 1; sig < NSIG; ++sig) ::sigaction(sig, &standard, nullptr);
  sigset_t none;
  sigemptyset(&none);
  ::sigprocmask(SIG_SETMASK, &none, nullptr);
  FileDescriptorLimit::restaurarNoFilho();
  CloseOnExec::fecharHerdadosNoFilho();
  if (plan.directory.empty() || ::chdir(plan.directory.c_str()) == 0)
    ::execve(plan.path.c_str(), plan.argv.data(), plan.envp.data());
  ssize_t ignored = ::write(STDERR_FILENO, plan.failure.data(), plan.failure.size());
  (void)ignored;
  ::_exit(127);
}

}  // namespace

// Sees an ended child through: SIGHUP to its group, SIGKILL after the grace period if the child
// or any of its group is still there, and the reaping. Outlives the PtyProcess that started it.
class PtyProcess::Reaper : public QObject {
 public:
  Reaper(pid_t pid, int exitFd, std::chrono::milliseconds grace)
      : QObject(QCoreApplication::instance()), pid_(pid), exitFd_(exitFd) {
    ::kill(-pid_, SIGHUP);
    ::kill(-pid_, SIGCONT);
    ::kill(pid_, SIGHUP);
    if (exitFd_ >= 0) {
      notifier_ = std::make_unique<QSocketNotifier>(exitFd_, QSocketNotifier::Read);
      connect(notifier_.get(), &QSocketNotifier::activated, this, &Reaper::tryReap);
    } else {
      connect(&poll_, &QTimer::timeout, this, &Reaper::tryReap);
      poll_.start(kExitPollMilliseconds);
    }
    killTimer_.setSingleShot(true);
    connect(&killTimer_, &QTimer::timeout, this, &Reaper::kill);
    killTimer_.start(grace);
    tryReap();
  }

  ~Reaper() override {
    if (!reaped_) {
      kill();
      // Bounded: a process in uninterruptible sleep must not hold up the app's exit.
      for (int i = 0; i < 20 && ::waitpid(pid_, nullptr, WNOHANG) == 0; ++i) ::usleep(5000);
    }
    notifier_.reset();
    if (exitFd_ >= 0) ::close(exitFd_);
  }

 private:
  void tryReap() {
    if (!reaped_) {
      const pid_t w = ::waitpid(pid_, nullptr, WNOHANG);
      if (w == 0) return;
      reaped_ = true;
      notifier_.reset();
      poll_.stop();
    }
    // The leader is gone; members of its group that ignored SIGHUP still get SIGKILL.
    if (!killed_ && ::kill(-pid_, 0) == 0) return;
    deleteLater();
  }

  void kill() {
    killed_ = true;
    ::kill(-pid_, SIGKILL);
    ::kill(pid_, SIGKILL);
    if (reaped_) deleteLater();
  }

  pid_t pid_;
  int exitFd_;
  bool reaped_ = false;
  bool killed_ = false;
  std::unique_ptr<QSocketNotifier> notifier_;
  QTimer poll_;
  QTimer killTimer_;
};

PtyProcess::PtyProcess(QObject* parent) : QObject(parent) {}

PtyProcess::~PtyProcess() {
  if (isRunning()) terminate();
  closeMaster();
}

bool PtyProcess::start(const Options& options) {
  if (isRunning()) terminate();
  closeMaster();
  error_.clear();

  QMap<QString, QString> environment;
  if (options.environment) {
    environment = *options.environment;
  } else {
    const QProcessEnvironment system = QProcessEnvironment::systemEnvironment();
    for (const QString& key : system.keys()) environment.insert(key, system.value(key));
  }
  // The app's own guard against a bus daemon started for it is not the programs' to inherit.
  if (environment.value(QLatin1String(SessionBus::kAddressVariable)) == QLatin1String(SessionBus::kNoBusAddress))
    environment.remove(QLatin1String(SessionBus::kAddressVariable));
  environment.insert(QStringLiteral("TERM"), QStringLiteral("xterm-256color"));
  if (!environment.contains(QStringLiteral("COLORTERM"))) environment.insert(QStringLiteral("COLORTERM"), QStringLiteral("truecolor"));

  const QString path = executableOnPath(options.program, environment);
  if (path.isEmpty()) return fail(localized(QStringLiteral("Terminal Program Not Found")) + QStringLiteral(": ") + options.program);
  if (!options.workingDirectory.isEmpty() && !QFileInfo(options.workingDirectory).isDir())
    return fail(localized(QStringLiteral("Terminal Folder Not Found")) + QStringLiteral(": ") + options.workingDirectory);

  PtyExecPlan plan;
  plan.path = path.toStdString();
  plan.directory = options.workingDirectory.toStdString();
  plan.argumentStorage.push_back(plan.path);
  for (const QString& argument : options.arguments) plan.argumentStorage.push_back(argument.toStdString());
  for (auto it = environment.cbegin(); it != environment.cend(); ++it)
    plan.environmentStorage.push_back((it.key() + QLatin1Char('=') + it.value()).toStdString());
  plan.failure = (localized(QStringLiteral("Terminal Exec Failed")) + QStringLiteral(": ") + path + QStringLiteral("\r\n")).toStdString();
  plan.seal();

  // The steps of forkpty, with the descriptors close-on-exec from the moment they exist.
  const int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  char slaveName[128] = {};
  int slave = -1;
  if (master >= 0 && ::grantpt(master) == 0 && ::unlockpt(master) == 0 &&
      ::ptsname_r(master, slaveName, sizeof slaveName) == 0)
    slave = ::open(slaveName, O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (slave < 0) {
    const int err = errno;
    if (master >= 0) ::close(master);
    return fail(localized(QStringLiteral("Terminal Open Failed")) + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(err)));
  }
  termios modes{};
  if (::tcgetattr(slave, &modes) == 0) {
    modes.c_iflag |= IUTF8;  // erase whole UTF-8 characters in line editing
    ::tcsetattr(slave, TCSANOW, &modes);
  }
  winsize size{static_cast<unsigned short>(options.rows), static_cast<unsigned short>(options.columns), 0, 0};
  ::ioctl(master, TIOCSWINSZ, &size);

  const pid_t pid = ::fork();
  if (pid == 0) runChild(plan, slave);
  ::close(slave);
  if (pid < 0) {
    const int err = errno;
    ::close(master);
    return fail(localized(QStringLiteral("Terminal Open Failed")) + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(err)));
  }
  ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);
  master_ = master;
  pid_ = pid;
  exit_.reset();
  outputEnded_ = false;
  reader_ = std::make_unique<PtyReader>(
      master_, [this] { QMetaObject::invokeMethod(this, &PtyProcess::onOutputQueued, Qt::QueuedConnection); },
      readerSink_);
  writeNotifier_ = std::make_unique<QSocketNotifier>(master_, QSocketNotifier::Write);
  writeNotifier_->setEnabled(false);
  connect(writeNotifier_.get(), &QSocketNotifier::activated, this, &PtyProcess::onWritable);
  watchExit();
  return true;
}

bool PtyProcess::fail(const QString& error) {
  error_ = error;
  DebugLog::event(QStringLiteral("terminal_start_failed"), {{QStringLiteral("error"), error}});
  return false;
}

void PtyProcess::watchExit() {
  exitFd_ = openPidfd(pid_);
  if (exitFd_ >= 0) {
    exitNotifier_ = std::make_unique<QSocketNotifier>(exitFd_, QSocketNotifier::Read);
    connect(exitNotifier_.get(), &QSocketNotifier::activated, this, &PtyProcess::onChildExit);
    return;
  }
  exitPoll_ = std::make_unique<QTimer>();
  connect(exitPoll_.get(), &QTimer::timeout, this, &PtyProcess::onChildExit);
  exitPoll_->start(kExitPollMilliseconds);
}

void PtyProcess::onOutputQueued() {
  if (!reader_) return;
  QPointer<PtyProcess> alive(this);
  const auto turnEnds = std::chrono::steady_clock::now() + kOutputTurn;
  QByteArray chunk;
  bool done = false;
  while (reader_ && reader_->take(chunk, done)) {
    if (onOutput) onOutput(chunk.constData(), static_cast<std::size_t>(chunk.size()));
    if (!alive) return;
    if (reader_) reader_->recycle(std::move(chunk));
    if (std::chrono::steady_clock::now() >= turnEnds) {
      QMetaObject::invokeMethod(this, &PtyProcess::onOutputQueued, Qt::QueuedConnection);
      return;
    }
  }
  answerShown();
  if (!done) return;
  outputEnded_ = true;
  finishIfDone();
}

void PtyProcess::onChildExit() {
  if (pid_ <= 0) return;
  int status = 0;
  const pid_t w = ::waitpid(pid_, &status, WNOHANG);
  if (w == 0) return;
  int signalNumber = 0;
  const std::optional<int> exitStatus = w == pid_ ? exitStatusOf(status, signalNumber) : std::nullopt;
  pid_ = 0;
  exitNotifier_.reset();
  exitPoll_.reset();
  if (exitFd_ >= 0) ::close(exitFd_);
  exitFd_ = -1;
  exit_ = std::make_pair(exitStatus, signalNumber);
  // What the child wrote before it ended is still to be read; the reader ends once it has.
  if (reader_) reader_->finish();
  finishIfDone();
}

void PtyProcess::finishIfDone() {
  if (!exit_ || (reader_ && !outputEnded_)) return;
  const auto [exitStatus, signalNumber] = *exit_;
  exit_.reset();
  closeMaster();
  Q_EMIT finished(exitStatus, signalNumber);
}

void PtyProcess::terminate(std::chrono::milliseconds grace) {
  if (!isRunning()) return;
  exit_.reset();
  exitNotifier_.reset();
  exitPoll_.reset();
  new Reaper(pid_, exitFd_, grace);
  exitFd_ = -1;
  pid_ = 0;
  closeMaster();
}

void PtyProcess::closeMaster() {
  reader_.reset();  // joins the reader before its descriptor goes
  writeNotifier_.reset();
  pending_.clear();
  if (master_ >= 0) ::close(master_);
  master_ = -1;
}

void PtyProcess::write(QByteArrayView data) {
  if (master_ < 0 || data.isEmpty()) return;
  if (reader_) reader_->awaitAnswer();
  if (!pending_.isEmpty()) {
    pending_.append(data.data(), data.size());
    return;
  }
  qsizetype done = 0;
  while (done < data.size()) {
    const ssize_t n = ::write(master_, data.data() + done, static_cast<std::size_t>(data.size() - done));
    if (n > 0) {
      done += n;
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == EAGAIN) break;
    return;  // the other side is gone
  }
  if (done < data.size()) {
    pending_.append(data.data() + done, data.size() - done);
    if (writeNotifier_) writeNotifier_->setEnabled(true);
  }
}

void PtyProcess::onWritable() {
  while (!pending_.isEmpty() && master_ >= 0) {
    const ssize_t n = ::write(master_, pending_.constData(), static_cast<std::size_t>(pending_.size()));
    if (n > 0) {
      pending_.remove(0, n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == EAGAIN) return;
    pending_.clear();
  }
  if (writeNotifier_) writeNotifier_->setEnabled(false);
}

void PtyProcess::resize(int rows, int columns, int pixelWidth, int pixelHeight) {
  if (master_ < 0) return;
  winsize size{static_cast<unsigned short>(rows), static_cast<unsigned short>(columns),
               static_cast<unsigned short>(pixelWidth), static_cast<unsigned short>(pixelHeight)};
  ::ioctl(master_, TIOCSWINSZ, &size);
}
