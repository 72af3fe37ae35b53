// The dead-time analysis of closed usage windows. Its histogram counts dead times by length:
// under 30 minutes, under 2 hours, under 6 hours, and the rest.
#pragma once

#include <cstdint>

namespace WindowDeadTimeAnalysis {

struct Histogram {
  std::int64_t under30min = 0;
  std::int64_t from30MinTo2h = 0;
  std::int64_t from2hTo6h = 0;
  std::int64_t over6h = 0;

  bool operator==(const Histogram&) const = default;
};

}  // namespace WindowDeadTimeAnalysis
