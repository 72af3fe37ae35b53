// What the conflict detector publishes: the current conflicts, its three counters and the
// confirmed broken contracts. The session-query ops read it through this type. Main thread only.
#pragma once

#include <QList>
#include <QString>

#include "groups/contract_break.h"
#include "groups/file_conflict.h"

class ConflictState {
 public:
  virtual ~ConflictState() = default;

  const QList<FileConflict>& conflicts() const { return conflicts_; }
  int observedWrites() const { return observedWrites_; }
  int watchedRoots() const { return watchedRoots_; }
  int suppressedByRegion() const { return suppressedByRegion_; }
  const QList<ContractBreak>& contractBreaks() const { return contractBreaks_; }

  // The current conflicts that have `sessionId` among their participants, in the list's order.
  QList<FileConflict> conflicts(const QString& forSessionId) const;

  // Replaces the state (tests and tools that need given conflicts).
  void setState(QList<FileConflict> conflicts, int observedWrites, int watchedRoots, int suppressedByRegion,
                QList<ContractBreak> contractBreaks);

 protected:
  QList<FileConflict> conflicts_;
  int observedWrites_ = 0;
  int watchedRoots_ = 0;
  int suppressedByRegion_ = 0;
  QList<ContractBreak> contractBreaks_;
};
