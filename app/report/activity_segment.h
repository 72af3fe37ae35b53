// A span of one report band, of one session or (without a session id) of the whole recording,
// such as a gap.
#pragma once

#include <QString>
#include <optional>

#include "report/report_band.h"

struct ActivitySegment {
  std::optional<QString> sessionId;
  ReportBand band = ReportBand::working;
  double start = 0;  // seconds since 1970
  double end = 0;

  // "<session id or ->|<band>|<start>", the start in its shortest exact form, a whole number
  // with ".0": "S1|working|1741790400.0".
  QString id() const;
  // end - start, never below 0.
  double length() const { return end > start ? end - start : 0; }

  bool operator==(const ActivitySegment&) const = default;
};
