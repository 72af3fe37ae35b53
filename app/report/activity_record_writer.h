// The one writer of activity records: one compact object, keys in record order, only the
// present ones, `v` and `pid` as integers and dates in their shortest exact form.
#pragma once

#include <QByteArray>
#include <optional>

#include "report/activity_event.h"

namespace ActivityRecordWriter {

// The line without its line feed, or nothing when a date is not a finite number.
std::optional<QByteArray> write(const ActivityEvent& event);

}  // namespace ActivityRecordWriter
