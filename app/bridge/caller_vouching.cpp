#include "bridge/caller_vouching.h"

#include "kit/process/process_table.h"

namespace CallerVouching {

bool vouches(pid_t peer, pid_t claimed) {
  if (peer <= 1 || claimed <= 1) return false;
  pid_t current = peer;
  for (int step = 0; step <= kAncestorSteps; ++step) {
    if (current == claimed) return true;
    const auto stat = ProcessTable::read(current);
    if (!stat || stat->ppid <= 1) return false;
    current = stat->ppid;
  }
  return false;
}

}  // namespace CallerVouching
