#include "kit/process/process_table.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace ProcessTable {
namespace {

// Reads a small /proc file whole; false when it cannot be opened or is empty.
bool readProcFile(const char* path, std::string& out) {
  const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  out.clear();
  char buffer[4096];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    out.append(buffer, static_cast<size_t>(n));
  }
  ::close(fd);
  return !out.empty();
}

double ticksPerSecond() {
  static const double hz = [] {
    const long value = ::sysconf(_SC_CLK_TCK);
    return value > 0 ? static_cast<double>(value) : 100.0;
  }();
  return hz;
}

}  // namespace

std::optional<ProcessStat> read(pid_t pid) {
  if (pid <= 0) return std::nullopt;
  char path[48];
  std::snprintf(path, sizeof path, "/proc/%d/stat", static_cast<int>(pid));
  std::string text;
  if (!readProcFile(path, text)) return std::nullopt;
  // The command name sits in parentheses and may itself hold ')' or spaces: the fields resume
  // after the last ')'. Then: state (3), ppid (4) ... starttime (22).
  const size_t close = text.rfind(')');
  if (close == std::string::npos || close + 2 >= text.size()) return std::nullopt;
  const char* cursor = text.c_str() + close + 2;
  ProcessStat stat;
  stat.pid = pid;
  stat.state = *cursor;
  for (int field = 3; field < 22; ++field) {
    cursor = std::strchr(cursor, ' ');
    if (!cursor) return std::nullopt;
    ++cursor;
    if (field == 3) stat.ppid = static_cast<pid_t>(std::strtol(cursor, nullptr, 10));
  }
  char* end = nullptr;
  stat.startTicks = std::strtoull(cursor, &end, 10);
  if (end == cursor) return std::nullopt;
  return stat;
}

std::vector<ProcessStat> all() {
  std::vector<ProcessStat> table;
  DIR* dir = ::opendir("/proc");
  if (!dir) return table;
  while (const dirent* entry = ::readdir(dir)) {
    char* end = nullptr;
    const long pid = std::strtol(entry->d_name, &end, 10);
    if (end == entry->d_name || *end != '\0' || pid <= 0) continue;
    if (auto stat = read(static_cast<pid_t>(pid))) table.push_back(*stat);
  }
  ::closedir(dir);
  std::sort(table.begin(), table.end(), [](const ProcessStat& a, const ProcessStat& b) { return a.pid < b.pid; });
  return table;
}

double bootTime() {
  std::string text;
  if (!readProcFile("/proc/stat", text)) return 0;
  const size_t at = text.find("\nbtime ");
  if (at == std::string::npos) return 0;
  return std::strtod(text.c_str() + at + 7, nullptr);
}

double startTime(const ProcessStat& stat, double boot) {
  return boot + static_cast<double>(stat.startTicks) / ticksPerSecond();
}

}  // namespace ProcessTable
