// Samples processes for resident memory and processor share, from /proc/<pid>/stat (user plus
// system time) and /proc/<pid>/statm. The share is measured against the previous sample of the
// same pid, so the first sample of a process reports 0. Main thread only.
#pragma once

#include <QDateTime>
#include <QHash>
#include <optional>

#include "live/process_sample.h"

class ProcessSampler {
 public:
  // Nothing when the process cannot be measured (its earlier reading is then forgotten).
  std::optional<ProcessSample> sample(qint32 pid, const QDateTime& now);

  // Drops the pid's previous sample (its card closed or went to sleep).
  void forget(qint32 pid) { previous_.remove(pid); }

  struct Reading {
    quint64 cpuNanos = 0;
    quint64 residentBytes = 0;
  };
  // The process's total processor time and resident memory now, or nothing.
  static std::optional<Reading> read(qint32 pid);

 private:
  struct Previous {
    quint64 cpuNanos = 0;
    QDateTime at;
  };
  QHash<qint32, Previous> previous_;
};
