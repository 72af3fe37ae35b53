#include "live/session_host_finder.h"

#include "platform/x11/x11_window_owners.h"

namespace SessionHostFinder {
namespace {

struct Remembered {
  unsigned long long sessionStartTicks = 0;
  std::optional<SessionHost> host;
};

ProcessReader procReader() {
  return [](pid_t pid) { return ProcessTable::read(pid); };
}

struct State {
  QHash<qint32, Remembered> cache;
  WindowOwners owners = [] { return X11WindowOwners::byPid(); };
  ProcessReader reader = procReader();
  Activator activator = [](qint32 pid) { return X11WindowOwners::activate(pid); };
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
    const auto stat = state().reader(current);
    if (!stat || stat->ppid < 2) return std::nullopt;
    if (!ownersRead) {
      owners = state().owners();
      ownersRead = true;
    }
    const auto it = owners.constFind(stat->ppid);
    if (it != owners.constEnd() && !it->isEmpty()) {
      const auto parent = state().reader(stat->ppid);
      if (!parent) return std::nullopt;
      return SessionHost{*it, stat->ppid, parent->startTicks};
    }
    current = stat->ppid;
  }
  return std::nullopt;
}

using HostReads = QHash<qint32, std::optional<ProcessTable::ProcessStat>>;

bool runsAs(const std::optional<ProcessTable::ProcessStat>& stat, const SessionHost& host) {
  return stat && stat->state != 'Z' && stat->startTicks == host.appStartTicks;
}

// host(), reading each host pid once per pass: `hostReads` keeps what this pass read.
std::optional<SessionHost> hostReading(qint32 sessionPid, HostReads& hostReads) {
  const auto session = state().reader(sessionPid);
  if (!session) return std::nullopt;
  auto& cache = state().cache;
  auto it = cache.find(sessionPid);
  if (it == cache.end() || it->sessionStartTicks != session->startTicks)
    it = cache.insert(sessionPid, Remembered{session->startTicks, descobrir(sessionPid)});
  if (!it->host) return std::nullopt;
  auto read = hostReads.find(it->host->appPid);
  if (read == hostReads.end()) read = hostReads.insert(it->host->appPid, state().reader(it->host->appPid));
  // A host that quit stays gone for this session: a pid reused later is another program.
  if (!runsAs(*read, *it->host)) it->host.reset();
  return it->host;
}

}  // namespace

std::optional<SessionHost> host(qint32 sessionPid) {
  HostReads hostReads;
  return hostReading(sessionPid, hostReads);
}

QList<std::optional<SessionHost>> hosts(const QList<qint32>& sessionPids) {
  HostReads hostReads;
  QList<std::optional<SessionHost>> found;
  found.reserve(sessionPids.size());
  for (const qint32 pid : sessionPids) found.append(hostReading(pid, hostReads));
  return found;
}

bool stillRuns(const SessionHost& host) { return runsAs(state().reader(host.appPid), host); }

bool reveal(const SessionHost& host) { return stillRuns(host) && state().activator(host.appPid); }

void setWindowOwners(WindowOwners owners) {
  state().owners = std::move(owners);
  state().cache.clear();
}

void setProcessReader(ProcessReader reader) {
  state().reader = reader ? std::move(reader) : procReader();
  state().cache.clear();
}

void setActivator(Activator activator) { state().activator = std::move(activator); }

int searchCount() { return state().searches; }

}  // namespace SessionHostFinder
