// Facts about running processes from /proc: parent, state and start time of one process, or of
// every process at once. A zombie (exited, not yet reaped) is still listed, with state 'Z'.
#pragma once

#include <optional>
#include <sys/types.h>
#include <vector>

namespace ProcessTable {

struct ProcessStat {
  pid_t pid = 0;
  pid_t ppid = 0;
  char state = '?';                   // R, S, D, Z, T...
  unsigned long long startTicks = 0;  // since boot, in clock ticks: with the pid, one process
};

// /proc/<pid>/stat; nothing for a pid of 0 or less, or a process that is gone.
std::optional<ProcessStat> read(pid_t pid);
// Every process of the table, in pid order.
std::vector<ProcessStat> all();

// Seconds since 1970 at boot ("btime" of /proc/stat); 0 when unreadable.
double bootTime();
// The start time in seconds since 1970, with the fraction of a second the ticks give.
double startTime(const ProcessStat& stat, double bootTime);

}  // namespace ProcessTable
