// How a recorded phase spell becomes report bands: a handoff counts as awaiting the human for
// `abandonAfter` seconds and as idle after that.
#pragma once

#include <QList>
#include <QString>
#include <optional>

#include "report/activity_phase.h"
#include "report/activity_segment.h"

struct ActivityRules {
  double abandonAfter = 600;  // seconds

  // The segments of one spell of `phase` from `start` to `end`: working -> working; handoff ->
  // awaitingHuman up to start + abandonAfter, idle after it when that point is before `end`;
  // unknown -> unobserved. Nothing when `end` is not after `start`.
  QList<ActivitySegment> segments(const std::optional<QString>& sessionId, ActivityPhase phase, double start,
                                  double end) const;

  bool operator==(const ActivityRules&) const = default;
};
