#include "bridge/launch/terminal_host_finder.h"

#include "kit/process/process_table.h"

namespace TerminalHostFinder {

QList<qint32> ancestors(qint32 pid, const QDateTime& startedAt) {
  const std::optional<ProcessTable::ProcessStat> self = ProcessTable::read(pid);
  if (!self) return {};
  const double started = ProcessTable::startTime(*self, ProcessTable::bootTime());
  if (!startedAt.isValid() || started > double(startedAt.toMSecsSinceEpoch()) / 1000.0 + kStartSlackSeconds) return {};
  QList<qint32> parents;
  pid_t current = self->ppid;
  while (parents.size() < kMaxSteps && current >= 2) {
    parents.append(qint32(current));
    const std::optional<ProcessTable::ProcessStat> parent = ProcessTable::read(current);
    if (!parent) break;
    current = parent->ppid;
  }
  return parents;
}

std::optional<qint32> hostAmong(const QList<qint32>& ancestors, const QHash<qint32, QString>& windowOwners) {
  for (const qint32 pid : ancestors)
    if (windowOwners.contains(pid)) return pid;
  return std::nullopt;
}

}  // namespace TerminalHostFinder
