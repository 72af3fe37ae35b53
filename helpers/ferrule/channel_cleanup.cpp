#include "ferrule/channel_cleanup.h"

#include <signal.h>
#include <string.h>
#include <unistd.h>

#include <atomic>

namespace ChannelCleanup {
namespace {

// Plain C strings made in advance: the signal handler may not allocate. Each is set once and
// never freed.
std::atomic<const char*> gTokenPathC{nullptr};
std::atomic<const char*> gRegistryPathC{nullptr};

void unlinkIfSet(const std::atomic<const char*>& path) {
  if (const char* p = path.load()) ::unlink(p);
}

void onTerminationSignal(int) {
  unlinkIfSet(gRegistryPathC);
  ::_exit(0);
}

}  // namespace

void setTokenPath(const std::string& path) { gTokenPathC.store(::strdup(path.c_str())); }

void setRegistryPath(const std::string& path) { gRegistryPathC.store(::strdup(path.c_str())); }

void finish(int status) {
  unlinkIfSet(gRegistryPathC);
  unlinkIfSet(gTokenPathC);
  ::_exit(status);
}

void installSignalCleanup() {
  struct sigaction action {};
  action.sa_handler = onTerminationSignal;
  sigemptyset(&action.sa_mask);
  for (const int signal : {SIGTERM, SIGINT, SIGHUP}) ::sigaction(signal, &action, nullptr);
}

}  // namespace ChannelCleanup
