// A span of time between two moments, each in seconds since 1970-01-01 00:00:00 UTC.
#pragma once

struct DateInterval {
  double start = 0;
  double end = 0;

  double duration() const { return end - start; }
  // Both ends included.
  bool contains(double moment) const { return moment >= start && moment <= end; }
  bool operator==(const DateInterval&) const = default;
};
