// How long one cockpit session has spent in each band since the recorder first saw it.
#pragma once

#include <optional>

struct LiveTotals {
  double working = 0;        // seconds
  double awaitingHuman = 0;
  double idle = 0;
  double unobserved = 0;
  std::optional<double> since;  // the first moment counted (seconds since 1970)

  bool operator==(const LiveTotals&) const = default;
};
