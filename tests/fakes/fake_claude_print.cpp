// The fake agent's one-shot modes: headless (-p), answering once as FAKE_CLAUDE_PRINT chooses,
// and the listing commands (mcp list, plugin list, plugin details). See README.md.
#include "fake_claude_print.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>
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

std::string fileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void appendLine(const std::string& path, const std::string& line) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  if (fd < 0) return;
  writeAll(fd, line + "\n");
  ::close(fd);
}

// What a listing command prints: the fixture its variables name, or nothing.
std::string listingOutput(const std::vector<std::string>& args) {
  if (args.size() >= 2 && args[0] == "mcp" && args[1] == "list") {
    const std::string fixture = variable("FAKE_CLAUDE_MCP_LIST", "");
    return fixture.empty() ? std::string() : fileText(fixture);
  }
  const std::string plugins = variable("FAKE_CLAUDE_PLUGINS", "");
  if (plugins.empty()) return {};
  if (args.size() >= 2 && args[1] == "list") return fileText(plugins + "/list.json");
  if (args.size() >= 3 && args[1] == "details") return fileText(plugins + "/" + args[2] + ".txt");
  return {};
}

}  // namespace

bool isListing(int argc, char** argv) {
  if (argc < 3) return false;
  const std::string command = argv[1];
  return (command == "mcp" && std::string(argv[2]) == "list") || command == "plugin";
}

int runListing(const std::string& records, const std::string& pid, const std::string& cwd, int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string line = cwd + "\t";
  for (size_t i = 0; i < args.size(); ++i) line += (i ? " " : "") + args[i];
  appendLine(records + "/calls.log", line);
  drainInput(records, pid);
  if (variable("FAKE_CLAUDE_HOLDER", "") == "1") startHolder(records, pid);
  const std::string mode = variable("FAKE_CLAUDE_CALL_MODE", "answer");
  const int delayMs = std::atoi(variable("FAKE_CLAUDE_CALL_DELAY_MS", "0").c_str());
  writeAll(STDOUT_FILENO, mode == "answer" || delayMs > 0 ? listingOutput(args) : std::string());
  if (mode == "ignore-term") ::signal(SIGTERM, SIG_IGN);
  if (mode == "sleep" || mode == "ignore-term") sleepForever();
  if (delayMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
  return std::atoi(variable("FAKE_CLAUDE_CALL_STATUS", "0").c_str());
}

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
