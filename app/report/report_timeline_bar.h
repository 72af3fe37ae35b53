// The one binning of a day's activity into columns and the one list of hour ticks, shared by the
// Report tab's day timelines and the PDF timeline, so both place bands and hours alike.
#pragma once

#include <QList>
#include <optional>

#include "report/activity_segment.h"
#include "report/report_band.h"
#include "report/report_calendar.h"
#include "kit/date_interval.h"

namespace ReportTimelineBar {

// The band shown where several meet in one column: working over waiting over unobserved over idle.
int priority(ReportBand band);
// One entry per column (`width` of them, none below 1) with the highest-priority band that touches
// it; equal priorities keep the earlier segment. Segments are clipped to the box.
QList<std::optional<ReportBand>> columns(const QList<ActivitySegment>& segments, const DateInterval& box, int width);
// The whole hours inside the box, ascending, at most 48; the box start counts only when it falls
// on the hour.
QList<double> hourTicks(const DateInterval& box, const ReportCalendar& calendar);
// A moment's place across a surface `width` wide: 0 for a box without duration, else the clamped
// fraction of the box times the width.
double position(double moment, const DateInterval& box, double width);
// Whether a tick gets a label: the first one, and every even hour.
bool labelled(int tickIndex, double tick, const ReportCalendar& calendar);

}  // namespace ReportTimelineBar
