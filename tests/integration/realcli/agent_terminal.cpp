#include "agent_terminal.h"

#include <QFile>
#include <QSocketNotifier>
#include <QThread>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <pty.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <vector>
#include <vterm.h>

namespace {

constexpr int kRows = 40;
constexpr int kColumns = 120;

std::vector<QByteArray> encoded(const QStringList& texts) {
  std::vector<QByteArray> out;
  out.reserve(static_cast<size_t>(texts.size()));
  for (const QString& text : texts) out.push_back(QFile::encodeName(text));
  return out;
}

std::vector<char*> pointers(std::vector<QByteArray>& texts) {
  std::vector<char*> out;
  for (QByteArray& text : texts) out.push_back(text.data());
  out.push_back(nullptr);
  return out;
}

}  // namespace

AgentTerminal::AgentTerminal(const QString& program, const QStringList& arguments,
                             const QStringList& environment, const QString& folder, QObject* parent)
    : QObject(parent) {
  // Everything the child needs is prepared before the fork: after it only async-signal-safe calls.
  std::vector<QByteArray> argv = encoded(QStringList{program} + arguments);
  std::vector<QByteArray> envp = encoded(environment);
  std::vector<char*> argvPointers = pointers(argv);
  std::vector<char*> envPointers = pointers(envp);
  const QByteArray path = QFile::encodeName(program);
  const QByteArray cwd = QFile::encodeName(folder);
  winsize size{kRows, kColumns, 0, 0};
  pid_ = ::forkpty(&master_, nullptr, nullptr, &size);
  if (pid_ == 0) {
    if (::chdir(cwd.constData()) != 0) ::_exit(126);
    for (int fd = 3; fd < 1024; ++fd) ::close(fd);
    ::execve(path.constData(), argvPointers.data(), envPointers.data());
    ::_exit(127);
  }
  if (pid_ < 0) return;
  vterm_ = vterm_new(kRows, kColumns);
  vterm_set_utf8(vterm_, 1);
  vterm_screen_reset(vterm_obtain_screen(vterm_), 1);
  ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);
  ::fcntl(master_, F_SETFD, FD_CLOEXEC);
  notifier_ = new QSocketNotifier(master_, QSocketNotifier::Read, this);
  connect(notifier_, &QSocketNotifier::activated, this, &AgentTerminal::drain);
}

AgentTerminal::~AgentTerminal() {
  if (pid_ > 0 && !reaped_) {
    ::kill(pid_, SIGTERM);
    for (int i = 0; i < 200 && running(); ++i) {
      drain();
      QThread::msleep(10);
    }
    if (running()) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
  }
  if (master_ >= 0) ::close(master_);
  if (vterm_) vterm_free(vterm_);
}

bool AgentTerminal::running() {
  if (pid_ <= 0 || reaped_) return false;
  if (::waitpid(pid_, nullptr, WNOHANG) == pid_) reaped_ = true;
  return !reaped_;
}

void AgentTerminal::type(const QByteArray& keys) {
  qsizetype written = 0;
  while (written < keys.size()) {
    const ssize_t n = ::write(master_, keys.constData() + written, static_cast<size_t>(keys.size() - written));
    if (n > 0) written += n;
    else if (n < 0 && errno != EINTR && errno != EAGAIN) return;
    else drain();
  }
}

void AgentTerminal::drain() {
  char buffer[8192];
  for (;;) {
    const ssize_t n = ::read(master_, buffer, sizeof buffer);
    if (n > 0) {
      output_.append(buffer, n);
      if (vterm_) vterm_input_write(vterm_, buffer, static_cast<size_t>(n));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    // End of file or EIO: the agent has closed its terminal; nothing more will come.
    if (!(n < 0 && errno == EAGAIN) && notifier_) notifier_->setEnabled(false);
    return;
  }
}

QString AgentTerminal::screen() const {
  if (!vterm_) return {};
  const VTermScreen* screen = vterm_obtain_screen(vterm_);
  QStringList rows;
  std::vector<char> text(kColumns * 8);
  for (int row = 0; row < kRows; ++row) {
    const size_t length = vterm_screen_get_text(screen, text.data(), text.size(), VTermRect{row, row + 1, 0, kColumns});
    rows << QString::fromUtf8(text.data(), static_cast<qsizetype>(length));
  }
  return rows.join(QLatin1Char('\n'));
}
