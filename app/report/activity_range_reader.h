// Reads the lines of the activity log into the records of one range (see ActivityLog::events).
//
// A line that differs from an earlier one only in the number of its `at` gives the same record
// with another `at`, so it is not parsed again: the line less that number is looked up among the
// lines already read, and only its number is read. Whatever the cache holds was first read by
// the one record reader, and only lines where that shortcut cannot differ from a full read are
// cached (one "at" key, no escapes, a number that reads the same both ways). Every other line is
// read whole.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>

#include "report/activity_events.h"
#include "report/activity_record_reader.h"

class ActivityRangeReader {
 public:
  // Both ends included.
  ActivityRangeReader(double since, double until);

  // One line, without its line feed.
  void read(std::string_view line);
  // The records read so far, in line order.
  const ActivityEvents& kept() const { return kept_; }
  // The same, and the reader is spent.
  ActivityEvents take() { return std::move(kept_); }

 private:
  struct Shape {
    ActivityEvent event;  // without its `at`
    qint64 index = -1;    // in `kept_`, once a record of the range uses it
  };
  struct KeyHash {
    using is_transparent = void;
    size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
  };

  bool inRange(const ActivityEvent& e, double at) const;
  void keep(Shape& shape, double at);
  void remember(std::string key, ActivityEvent event, double at);

  double since_;
  double until_;
  ActivityRecordReader reader_;
  ActivityEvents kept_;
  std::string key_;  // the line less its `at` number, reused from line to line
  std::unordered_map<std::string, Shape, KeyHash, std::equal_to<>> shapes_;
};
