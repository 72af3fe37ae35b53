#include "kit/process/core_dumps.h"

#include <sys/prctl.h>
#include <sys/resource.h>

namespace CoreDumps {

bool switchOff() {
  rlimit limit{};
  bool ok = ::getrlimit(RLIMIT_CORE, &limit) == 0;
  limit.rlim_cur = 0;
  ok = ok && ::setrlimit(RLIMIT_CORE, &limit) == 0;
  return ::prctl(PR_SET_DUMPABLE, 0, 0, 0, 0) == 0 && ok;
}

}  // namespace CoreDumps
