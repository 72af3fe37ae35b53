// The desktop application an outside agent session runs under (a terminal or an editor).
#pragma once

#include <QString>

struct SessionHost {
  QString appName;
  qint32 appPid = 0;
  // The host's start time in clock ticks since boot: with the pid, one process.
  unsigned long long appStartTicks = 0;
  bool operator==(const SessionHost&) const = default;
};
