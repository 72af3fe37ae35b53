// The idle stretch after one closed five-hour usage window: from the window's end to the moment
// work resumed (absent while it has not), and whether a system session resumed it.
#pragma once

#include <optional>

struct WindowDeadTime {
  double resetsAt = 0;               // seconds since 1970
  std::optional<double> resumedAt;
  bool anchoredBySystem = false;

  bool operator==(const WindowDeadTime&) const = default;
};
