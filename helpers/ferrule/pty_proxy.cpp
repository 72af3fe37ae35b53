#include "ferrule/pty_proxy.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>

#include "ferrule/deadline.h"
#include "ferrule/fd_writer.h"
#include "ferrule/inject_socket.h"
#include "ferrule/process_values.h"
#include "ferrule/screen_relay.h"

namespace PtyProxy {
namespace {

using Deadline::Clock;

// Signals reach the relay loop as bytes on this pipe, so that the handler does nothing unsafe; a
// zero byte says the agent's terminal has closed.
int gSignalPipe[2] = {-1, -1};

void onSignal(int signal) {
  const int saved = errno;
  const unsigned char byte = static_cast<unsigned char>(signal);
  if (::write(gSignalPipe[1], &byte, 1) < 0) {
  }
  errno = saved;
}

void catchSignals() {
  if (::pipe2(gSignalPipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
  struct sigaction action {};
  action.sa_handler = onSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (const int signal : {SIGWINCH, SIGCHLD, SIGTERM, SIGINT, SIGHUP})
    ::sigaction(signal, &action, nullptr);
}

[[noreturn]] void execAgent(const std::vector<std::string>& argv) {
  ::close_range(3, ~0U, 0);
  std::vector<char*> words;
  for (const std::string& word : argv) words.push_back(const_cast<char*>(word.c_str()));
  words.push_back(nullptr);
  ::execvp("claude", words.data());
  const std::string line =
      std::string("ambrel-claude: execvp claude: ") + std::strerror(errno) + "\n";
  FdWriter::writeAll(STDERR_FILENO, line);
  ::_exit(127);
}

int exitStatusOf(int status) {
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return 1;
}

// Moves what one read of the user's input gives to the agent; false at end of input or on an error.
bool relayInput(int from, int to) {
  char buffer[kRelayBytes];
  for (;;) {
    const ssize_t n = ::read(from, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    FdWriter::writeAll(to, std::string_view(buffer, static_cast<size_t>(n)));
    return true;
  }
}

// The main loop: the user's input, the signals and the agent's end. The agent's output is copied
// by the screen relay's own thread.
class Relay {
 public:
  Relay(pid_t agent, int master, const ScreenRelay& screen) : agent_(agent), master_(master), screen_(screen) {}

  // Runs until the agent has been collected; returns its wait status.
  int run();
  // Waits for the agent's last output after it was collected.
  void drain();

 private:
  void handleSignals();
  void forward(int signal);

  pid_t agent_;
  int master_;
  const ScreenRelay& screen_;
  bool stdinOpen_ = true;
  bool checkAgent_ = true;
  // When a forwarded signal is followed by SIGKILL; max() while none is due.
  Clock::time_point killAt_ = Clock::time_point::max();
};

int Relay::run() {
  for (;;) {
    int status = 0;
    // Asked only when something says the agent may have ended: not once per chunk of output.
    if (checkAgent_) {
      checkAgent_ = false;
      if (::waitpid(agent_, &status, WNOHANG) == agent_) return status;
    }
    pollfd entries[2];
    nfds_t count = 0;
    entries[count++] = {gSignalPipe[0], POLLIN, 0};
    // Input is watched only while it can still go somewhere and has not ended: an ended input
    // would wake every pass at once.
    const bool watchInput = stdinOpen_ && !screen_.closed();
    if (watchInput) entries[count++] = {STDIN_FILENO, POLLIN, 0};
    const bool killDue = killAt_ != Clock::time_point::max();
    const int timeout = killDue ? std::min(kPollMs, Deadline::remainingMs(killAt_)) : kPollMs;
    const int ready = ::poll(entries, count, timeout);
    if (ready < 0 && errno != EINTR) {
      ::waitpid(agent_, &status, 0);
      return status;
    }
    if (ready == 0) checkAgent_ = true;
    if (ready > 0) {
      if (entries[0].revents) handleSignals();
      if (watchInput && entries[1].revents && !relayInput(STDIN_FILENO, master_)) stdinOpen_ = false;
    }
    if (killDue && Clock::now() >= killAt_) {
      ::kill(agent_, SIGKILL);
      killAt_ = Clock::time_point::max();
    }
  }
}

void Relay::handleSignals() {
  unsigned char signals[64];
  const ssize_t n = ::read(gSignalPipe[0], signals, sizeof signals);
  for (ssize_t i = 0; i < n; ++i) {
    const int signal = signals[i];
    if (signal == SIGWINCH) {
      winsize size{};
      ::ioctl(STDIN_FILENO, TIOCGWINSZ, &size);
      ::ioctl(master_, TIOCSWINSZ, &size);
    } else if (signal == SIGTERM || signal == SIGINT || signal == SIGHUP) {
      forward(signal);
    } else if (signal == SIGCHLD || signal == 0) {
      checkAgent_ = true;
    }
  }
}

void Relay::forward(int signal) {
  ::kill(agent_, signal);
  if (killAt_ == Clock::time_point::max())
    killAt_ = Clock::now() + std::chrono::milliseconds(kKillAfterMs);
}

void Relay::drain() {
  // Quiet is counted from the agent's end at the earliest: output it wrote just before is read.
  const Clock::time_point collected = Clock::now();
  while (!screen_.closed()) {
    const Clock::time_point quietSince = std::max(screen_.lastOutput(), collected);
    const Clock::time_point giveUp = quietSince + std::chrono::milliseconds(kDrainQuietMs);
    if (Clock::now() >= giveUp) return;
    // The zero byte of the closed terminal ends the wait early. The agent is gone: signals meant
    // for it are dropped (its pid may already be another process's).
    pollfd entry{gSignalPipe[0], POLLIN, 0};
    if (::poll(&entry, 1, std::max(1, Deadline::remainingMs(giveUp))) > 0) {
      unsigned char dropped[64];
      if (::read(gSignalPipe[0], dropped, sizeof dropped) < 0) {
      }
    }
  }
}

}  // namespace

void runProxy(ProcessValues& values, const std::vector<std::string>& argv,
              const std::string& injectPath, const std::string& configPath) {
  const bool interactive = ::isatty(STDIN_FILENO) == 1;
  winsize size{};
  ::ioctl(STDIN_FILENO, TIOCGWINSZ, &size);
  termios saved{};
  const bool haveSettings = interactive && ::tcgetattr(STDIN_FILENO, &saved) == 0;

  catchSignals();
  // Bound before any thread exists: it sets the process's umask for a moment.
  InjectSocket inject;
  inject.open(injectPath);

  int master = -1;
  const pid_t agent = ::forkpty(&master, nullptr, haveSettings ? &saved : nullptr,
                                size.ws_row != 0 ? &size : nullptr);
  if (agent < 0) {
    const std::string line = std::string("forkpty: ") + std::strerror(errno) + "\n";
    FdWriter::writeAll(STDERR_FILENO, line);
    inject.removeFile();
    ::unlink(configPath.c_str());
    ::_exit(1);
  }
  if (agent == 0) execAgent(argv);

  values.gMaster = master;
  ::signal(SIGPIPE, SIG_IGN);
  if (haveSettings) {
    termios raw = saved;
    ::cfmakeraw(&raw);
    ::tcsetattr(STDIN_FILENO, TCSANOW, &raw);
  }
  inject.serve(master);

  ScreenRelay screen(master, STDOUT_FILENO, gSignalPipe[1]);
  screen.start();
  Relay relay(agent, master, screen);
  const int status = relay.run();
  relay.drain();

  if (haveSettings) ::tcsetattr(STDIN_FILENO, TCSANOW, &saved);
  inject.removeFile();
  ::unlink(configPath.c_str());
  ::_exit(exitStatusOf(status));
}

}  // namespace PtyProxy
