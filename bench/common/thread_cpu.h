// The calling thread's processor time so far, in seconds: on a loaded machine the wall clock also
// counts other programs.
#pragma once

#include <ctime>

namespace benchcommon {

inline double threadCpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

inline double threadCpuMs() { return threadCpuSeconds() * 1e3; }

}  // namespace benchcommon
