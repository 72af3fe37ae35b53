// Where a worktree the app made came from: one entry of the worktree ledger.
#pragma once

#include <QDateTime>
#include <QTimeZone>
#include <QString>
#include <optional>

struct WorktreeOrigin {
  // Seconds between the Unix epoch and 2001-01-01T00:00:00Z, the zero of `createdAt`.
  static constexpr double kReferenceEpoch = 978307200.0;

  QString base;                       // what the worktree's branch was created from
  QString branch;                     // the branch created for it
  double createdAt = 0;               // seconds since 2001-01-01T00:00:00Z, with the fraction
  std::optional<QString> forkedFrom;  // the session forked into it

  static double referenceSeconds(const QDateTime& moment) {
    return static_cast<double>(moment.toMSecsSinceEpoch()) / 1000.0 - kReferenceEpoch;
  }
  // `createdAt` as a moment (held within ten thousand years of the reference, whatever the file said).
  QDateTime createdAtDateTime() const {
    constexpr double kLimit = 3.2e11;
    const double seconds = createdAt > kLimit ? kLimit : (createdAt < -kLimit ? -kLimit : createdAt);
    return QDateTime::fromMSecsSinceEpoch(static_cast<qint64>((seconds + kReferenceEpoch) * 1000.0), QTimeZone::utc());
  }
  bool operator==(const WorktreeOrigin&) const = default;
};
