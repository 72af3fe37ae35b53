// fatal_signal_child SIGNAL: switches core dumps off and installs the crash trace on the debug log
// (AMBREL_LOG_DIR) as the app does at start, then ends by SIGNAL (SIGSEGV, SIGBUS, SIGILL, SIGFPE
// or SIGABRT), the faults caused for real where a program can cause them. Exit 3: cores could not
// be switched off or the trace could not be installed; 4: the signal did not end the process.
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "kit/debug_log.h"
#include "kit/process/core_dumps.h"
#include "kit/process/fatal_signal_log.h"

namespace {

// Not the null address, which the undefined-behaviour checks would take first.
volatile std::uintptr_t g_unmappedAddress = 16;

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  if (!CoreDumps::switchOff()) return 3;
  if (!FatalSignalLog::install(DebugLog::logFile())) return 3;
  const char* name = argv[1];
  if (std::strcmp(name, "SIGSEGV") == 0) *reinterpret_cast<volatile int*>(g_unmappedAddress) = 1;
  if (std::strcmp(name, "SIGILL") == 0) __builtin_trap();
  if (std::strcmp(name, "SIGABRT") == 0) std::abort();
  if (std::strcmp(name, "SIGBUS") == 0) std::raise(SIGBUS);
  if (std::strcmp(name, "SIGFPE") == 0) std::raise(SIGFPE);
  return 4;
}
