// Turns the records of the activity log into measured time, and measures it. Pure functions of
// their arguments, with no state: they may run on any thread, several at once.
#pragma once

#include <QHash>
#include <QList>
#include <QMap>
#include <optional>

#include "report/activity_events.h"
#include "report/activity_rules.h"
#include "report/activity_segment.h"
#include "report/report_calendar.h"
#include "report/segmented_activity.h"
#include "report/session_timeline.h"
#include "kit/date_interval.h"

namespace ActivitySegmenter {

// The records in time order (at equal times gaps, then ends, then the rest, then by position),
// each session's phases cut into band segments; whatever is still open is closed at `until`.
// Records later than `until` are processed like the others: callers clip.
SegmentedActivity segment(const ActivityEvents& events, const ActivityRules& rules, double until);
// The sessions whose phase no later record ("end" or gap) closes, in the same order: session id
// to the start of that phase.
QHash<QString, double> openPhases(const ActivityEvents& events);
// Drops empty segments, orders by start and joins same-band segments that touch or overlap.
QList<ActivitySegment> merge(QList<ActivitySegment> segments);
// Each segment cut to `range`; those left with no positive length are dropped. Order kept.
QList<ActivitySegment> clip(const QList<ActivitySegment>& segments, const DateInterval& range);

// Disjoint, non-touching intervals of positive length, ordered by start.
QList<DateInterval> unite(QList<DateInterval> intervals);
// The sum of the lengths; overlaps count once per interval.
double total(const QList<DateInterval>& intervals);
// The stretches in which at least one timeline was in `band`.
QList<DateInterval> wallClock(const QList<SessionTimeline>& timelines, ReportBand band);
// For each run of awaiting and idle segments followed directly by work, the run's length.
QList<double> humanLatencies(const SessionTimeline& timeline);
// Nearest rank: the value at position ceil(n * p) of the sorted values, kept within the list.
std::optional<double> percentile(QList<double> values, double p);
// Working seconds per wall-clock hour of the day (0 to 23) in the calendar's zone; at most 48
// hour slices of one segment are counted.
QMap<int, double> workingByHour(const QList<ActivitySegment>& segments, const ReportCalendar& calendar);

}  // namespace ActivitySegmenter
