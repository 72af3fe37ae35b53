// Mains power or battery. This form reads nothing yet and answers mains power; the monitor of
// the power source comes with keep-awake itself.
#pragma once

class PowerSourceMonitor {
 public:
  bool isOnAC() const { return true; }
};
