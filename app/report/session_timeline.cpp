#include "report/session_timeline.h"

#include <algorithm>

double bandTotal(const QList<ActivitySegment>& segments, ReportBand band) {
  double seconds = 0;
  for (const ActivitySegment& segment : segments)
    if (segment.band == band) seconds += segment.length();
  return seconds;
}

double SessionTimeline::total(ReportBand band) const { return bandTotal(segments, band); }

int SessionTimeline::workBlocks() const {
  return static_cast<int>(std::count_if(segments.begin(), segments.end(),
                                        [](const ActivitySegment& s) { return s.band == ReportBand::working; }));
}
