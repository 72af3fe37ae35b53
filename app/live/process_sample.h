// One measurement of a process: its resident memory and the share of one core it used since the
// previous measurement (1.0 is one core fully busy; several busy threads exceed 1.0).
#pragma once

#include <QtGlobal>

struct ProcessSample {
  quint64 residentBytes = 0;
  double cpuFraction = 0;
  bool operator==(const ProcessSample&) const = default;
};
