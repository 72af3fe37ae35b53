// The activity log turned into measured time: per-session timelines of bands, the recording gaps,
// the cockpit window's open and focused stretches, the decision blocks, the processes only seen,
// the names the sessions' phase records carried, and the earliest record time.
#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <optional>

#include "report/decision_block.h"
#include "report/session_timeline.h"
#include "report/unscoped_session.h"
#include "kit/date_interval.h"

struct SegmentedActivity {
  QList<SessionTimeline> timelines;    // merged; by the start of the first segment, empty ones first
  QList<DateInterval> gaps;            // by start
  QList<DateInterval> cockpitOpen;     // open or focused, in the order the stretches ended
  QList<DateInterval> cockpitFocus;    // focused, in the order they ended
  QList<DecisionBlock> decisionBlocks; // in the order they closed
  QList<UnscopedSession> unscoped;     // by first sighting
  QHash<QString, QString> names;       // session id -> the name of its latest phase record that had one
  std::optional<double> observedSince; // earliest time of a record of a known kind

  bool operator==(const SegmentedActivity&) const = default;
};
