#include "groups/conflict_state.h"

QList<FileConflict> ConflictState::conflicts(const QString& forSessionId) const {
  QList<FileConflict> found;
  for (const FileConflict& conflict : conflicts_)
    if (conflict.participants.contains(forSessionId)) found.append(conflict);
  return found;
}

void ConflictState::setState(QList<FileConflict> conflicts, int observedWrites, int watchedRoots,
                             int suppressedByRegion, QList<ContractBreak> contractBreaks) {
  conflicts_ = std::move(conflicts);
  observedWrites_ = observedWrites;
  watchedRoots_ = watchedRoots;
  suppressedByRegion_ = suppressedByRegion;
  contractBreaks_ = std::move(contractBreaks);
}
