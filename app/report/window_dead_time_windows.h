// The dead time after each closed usage window, measured against the recorded activity. Part of
// the dead-time analysis whose median, histogram and advice live in usage/.
#pragma once

#include <QList>
#include <QSet>
#include <QString>

#include "report/activity_segment.h"
#include "usage/usage_window.h"
#include "usage/window_dead_time.h"
#include "usage/window_dead_time_analysis.h"

namespace WindowDeadTimeAnalysis {

// One value per closed window, in window order: work resumes with the first working segment (by
// start, stable) that ends at or after the window's end, at the later of its start and that end;
// it is anchored by a system session when that segment's session is in `systemSessionIds`.
QList<WindowDeadTime> windows(const QList<UsageWindow>& closed, const QList<ActivitySegment>& segments,
                              const QSet<QString>& systemSessionIds);

}  // namespace WindowDeadTimeAnalysis
