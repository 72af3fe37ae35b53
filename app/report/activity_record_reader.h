// The one reader of activity records. `v` (an integer) and `k` (a text) are required; every
// other key is optional and null counts as absent; unknown keys are ignored. A key of the wrong
// type, a date that is not a number, or a `src`, `why` or `st` that is none of its raw words
// makes the whole line unreadable. Keeps its parser between lines, so reuse one per scan.
#pragma once

#include <memory>
#include <optional>
#include <string_view>

#include "report/activity_event.h"

class ActivityRecordReader {
 public:
  ActivityRecordReader();
  ~ActivityRecordReader();
  ActivityRecordReader(const ActivityRecordReader&) = delete;
  ActivityRecordReader& operator=(const ActivityRecordReader&) = delete;

  // One line, without its line feed.
  std::optional<ActivityEvent> read(std::string_view line);

 private:
  struct Parser;
  std::unique_ptr<Parser> parser_;
};
