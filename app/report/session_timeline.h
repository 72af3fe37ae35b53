// One session's recorded activity as segments, in time order.
#pragma once

#include <QList>
#include <QString>

#include "report/activity_segment.h"

struct SessionTimeline {
  QString sessionId;
  QList<ActivitySegment> segments;

  // Seconds covered by the segments of `band`; a segment ending before it starts adds nothing.
  double total(ReportBand band) const;
  // The number of `working` segments (two adjacent ones count as two).
  int workBlocks() const;

  bool operator==(const SessionTimeline&) const = default;
};

// The seconds of `band` in `segments`, each segment counted by its length (never negative).
double bandTotal(const QList<ActivitySegment>& segments, ReportBand band);
