#include "live/session_host_finder.h"

#include "platform/x11/x11_window_owners.h"
#include "kit/child_process_ledger.h"

namespace SessionHostFinder {
namespace {

struct State {
  QHash<qint32, std::optional<SessionHost>> cache;
  WindowOwners owners = [] { return X11WindowOwners::byPid(); };
  int searches = 0;
};

State& state() {
  static State instance;
  return instance;
}

std::optional<SessionHost> descobrir(qint32 pid) {
  ++state().searches;
  QHash<qint32, QString> owners;
  bool ownersRead = false;
  qint32 current = pid;
  for (int step = 0; step < kMaxSteps; ++step) {
    const auto info = ChildProcessLedger::info(current);
    if (!info || info->ppid < 2) return std::nullopt;
    if (!ownersRead) {
      owners = state().owners();
      ownersRead = true;
    }
    const auto it = owners.constFind(info->ppid);
    if (it != owners.constEnd() && !it->isEmpty()) return SessionHost{*it, info->ppid};
    current = info->ppid;
  }
  return std::nullopt;
}

}  // namespace

std::optional<SessionHost> host(qint32 sessionPid) {
  auto& cache = state().cache;
  const auto it = cache.constFind(sessionPid);
  if (it != cache.constEnd()) return *it;
  const auto found = descobrir(sessionPid);
  cache.insert(sessionPid, found);
  return found;
}

void setWindowOwners(WindowOwners owners) {
  state().owners = std::move(owners);
  state().cache.clear();
}

int searchCount() { return state().searches; }

}  // namespace SessionHostFinder
