// The fake agent's headless mode (-p): answers once as FAKE_CLAUDE_PRINT chooses. See README.md.
#include "fake_claude_print.h"

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace fake_claude_print {
namespace {

std::string variable(const char* name, const char* fallback) {
  const char* value = std::getenv(name);
  return value ? value : fallback;
}

void writeAll(int fd, const std::string& text) {
  for (size_t done = 0; done < text.size();) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n <= 0) return;
    done += size_t(n);
  }
}

// Like the agent: a standard input that is not a terminal is read to its end before anything.
// What it held is saved in `<pid>.stdin` beside the record.
void drainInput(const std::string& records, const std::string& pid) {
  if (::isatty(STDIN_FILENO)) return;
  const int saved = ::open((records + "/" + pid + ".stdin").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  char buffer[4096];
  for (ssize_t n; (n = ::read(STDIN_FILENO, buffer, sizeof buffer)) > 0;)
    if (saved >= 0) writeAll(saved, std::string(buffer, size_t(n)));
  if (saved >= 0) ::close(saved);
}

// A background `sleep 600` that inherits our standard output and error, its pid recorded.
void startHolder(const std::string& records, const std::string& pid) {
  const pid_t holder = ::fork();
  if (holder == 0) {
    ::execlp("sleep", "sleep", "600", static_cast<char*>(nullptr));
    _exit(127);
  }
  const std::string text = std::to_string(holder);
  const int fd = ::open((records + "/" + pid + ".holder").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return;
  writeAll(fd, text);
  ::close(fd);
}

[[noreturn]] void sleepForever() {
  for (;;) ::pause();
}

}  // namespace

int run(const std::string& records, const std::string& pid) {
  drainInput(records, pid);
  if (variable("FAKE_CLAUDE_HOLDER", "") == "1") startHolder(records, pid);
  const std::string mode = variable("FAKE_CLAUDE_PRINT", "answer");
  if (mode == "ignore-term") ::signal(SIGTERM, SIG_IGN);
  if (mode == "sleep" || mode == "ignore-term") sleepForever();
  writeAll(STDOUT_FILENO, variable("FAKE_CLAUDE_OUT", "ok\n"));
  writeAll(STDERR_FILENO, variable("FAKE_CLAUDE_ERR", ""));
  return std::atoi(variable("FAKE_CLAUDE_STATUS", "0").c_str());
}

}  // namespace fake_claude_print
