// The text of ~/.ambrel/report.json: one object whose "timebox" member holds the coded box.
// Other keys are ignored on reading and not written.
#pragma once

#include <QByteArray>
#include <optional>

#include "report/timebox_spec.h"

namespace ReportPrefsFile {

// The stored box, or nothing when the text is not such an object (not JSON, no "timebox", or a
// missing or mistyped key of the box).
std::optional<TimeboxSpec> decode(const QByteArray& bytes);
QByteArray encode(const TimeboxSpec& timebox);

}  // namespace ReportPrefsFile
