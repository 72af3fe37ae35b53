#include "pty_session.h"

#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

#include "support/test_env.h"

PtySession::PtySession(const std::vector<std::string>& argv, const std::string& folder,
                       const std::map<std::string, std::optional<std::string>>& env) {
  std::vector<std::string> words = argv;
  std::vector<char*> pointers;
  for (std::string& word : words) pointers.push_back(word.data());
  pointers.push_back(nullptr);
  winsize size{};
  size.ws_row = 24;
  size.ws_col = 80;
  pid_ = ::forkpty(&master_, nullptr, nullptr, &size);
  if (pid_ == 0) {
    ::close_range(3, ~0U, 0);
    ::signal(SIGPIPE, SIG_DFL);
    if (::chdir(folder.c_str()) != 0) ::_exit(126);
    for (const auto& [key, value] : env) {
      if (value)
        ::setenv(key.c_str(), value->c_str(), 1);
      else
        ::unsetenv(key.c_str());
    }
    ::execvp(pointers[0], pointers.data());
    ::_exit(127);
  }
  reader_ = std::thread([this] {
    char buffer[65536];
    while (!stopping_) {
      pollfd entry{master_, POLLIN, 0};
      if (::poll(&entry, 1, 50) <= 0) continue;
      const ssize_t n = ::read(master_, buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return;
      const std::lock_guard<std::mutex> hold(lock_);
      screen_.append(buffer, static_cast<size_t>(n));
    }
  });
}

PtySession::~PtySession() {
  if (status_ < 0 && pid_ > 0) {
    ::kill(pid_, SIGKILL);
    waitForExit(5000);
  }
  stopping_ = true;
  if (reader_.joinable()) reader_.join();
  if (master_ >= 0) ::close(master_);
}

void PtySession::type(const std::string& bytes) {
  for (size_t done = 0; done < bytes.size();) {
    const ssize_t n = ::write(master_, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    done += static_cast<size_t>(n);
  }
}

void PtySession::resize(unsigned short rows, unsigned short columns) {
  winsize size{};
  size.ws_row = rows;
  size.ws_col = columns;
  ::ioctl(master_, TIOCSWINSZ, &size);
}

std::string PtySession::screen() const {
  const std::lock_guard<std::mutex> hold(lock_);
  return screen_;
}

bool PtySession::waitForScreen(const std::string& text, int timeoutMs) const {
  return testenv::waitUntil([&] { return screen().find(text) != std::string::npos; },
                            std::chrono::milliseconds(timeoutMs));
}

int PtySession::waitForExit(int timeoutMs) {
  if (status_ >= 0) return status_;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    int status = 0;
    if (::waitpid(pid_, &status, WNOHANG) == pid_) {
      status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      return status_;
    }
    if (std::chrono::steady_clock::now() >= deadline) return -1;
    ::usleep(5000);
  }
}
