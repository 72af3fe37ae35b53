#include "groups/conflict_detector.h"

ConflictDetector::ConflictDetector(QObject* parent) : QObject(parent) {}

ConflictDetector& ConflictDetector::shared() {
  static ConflictDetector* instance = new ConflictDetector;  // lives as long as the process
  return *instance;
}

void ConflictDetector::refresh(const QList<LiveSession>& live, const QList<SessionSummary>& summaries) {
  Q_UNUSED(live);
  Q_UNUSED(summaries);
  // The file-activity monitor and the transcript evidence are not part of this build: the state
  // stays what it was (empty unless set), and observers hear of the pass.
  Q_EMIT refreshed();
}

QList<FileConflict> ConflictDetector::conflicts(const QString& forSessionId) const {
  QList<FileConflict> found;
  for (const FileConflict& conflict : conflicts_)
    if (conflict.participants.contains(forSessionId)) found.append(conflict);
  return found;
}

void ConflictDetector::setState(QList<FileConflict> conflicts, int observedWrites, int watchedRoots,
                                int suppressedByRegion, QList<ContractBreak> contractBreaks) {
  conflicts_ = std::move(conflicts);
  observedWrites_ = observedWrites;
  watchedRoots_ = watchedRoots;
  suppressedByRegion_ = suppressedByRegion;
  contractBreaks_ = std::move(contractBreaks);
}
