// The one file-conflict detector: the conflicts between live sessions' writes, its counters and
// the broken contracts, as the session-query ops read them. Detection itself is not built yet:
// `refresh` keeps everything empty and every counter at zero. Main thread only.
#pragma once

#include <QList>
#include <QObject>
#include <QString>

#include "catalog/session_summary.h"
#include "groups/contract_break.h"
#include "groups/file_conflict.h"
#include "live/live_session.h"

class ConflictDetector : public QObject {
  Q_OBJECT
 public:
  explicit ConflictDetector(QObject* parent = nullptr);
  static ConflictDetector& shared();

  const QList<FileConflict>& conflicts() const { return conflicts_; }
  int observedWrites() const { return observedWrites_; }
  int watchedRoots() const { return watchedRoots_; }
  int suppressedByRegion() const { return suppressedByRegion_; }
  const QList<ContractBreak>& contractBreaks() const { return contractBreaks_; }

  // Called on every pass of the session-query server with its live sessions and summaries.
  void refresh(const QList<LiveSession>& live, const QList<SessionSummary>& summaries);
  // The current conflicts that have `sessionId` among their participants, in the list's order.
  QList<FileConflict> conflicts(const QString& forSessionId) const;

  // Replaces the state (tests and tools that need given conflicts).
  void setState(QList<FileConflict> conflicts, int observedWrites, int watchedRoots, int suppressedByRegion,
                QList<ContractBreak> contractBreaks);

 Q_SIGNALS:
  void refreshed();

 private:
  QList<FileConflict> conflicts_;
  int observedWrites_ = 0;
  int watchedRoots_ = 0;
  int suppressedByRegion_ = 0;
  QList<ContractBreak> contractBreaks_;
};
