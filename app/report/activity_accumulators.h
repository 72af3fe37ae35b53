// The closed phase spells of every session the recorder has seen, summed per band, and the live
// totals made from them and the spells still open. Handoff spells are kept one by one (they split
// into awaiting and idle at the abandonment threshold), at most 1,000 per session; older ones are
// folded into two sums, so no time is lost.
#pragma once

#include <QHash>
#include <QString>
#include <deque>
#include <optional>

#include "report/activity_phase.h"
#include "report/activity_rules.h"
#include "report/live_totals.h"

class ActivityAccumulators {
 public:
  static constexpr std::size_t kMaxHandoffs = 1000;

  // A session's open spell: its committed phase since a moment.
  struct OpenSpell {
    ActivityPhase phase;
    double since;
  };

  explicit ActivityAccumulators(ActivityRules rules = {}) : rules_(rules) {}

  // Adds a closed spell; nothing when `to` is not after `from`.
  void accumulate(const QString& sessionId, ActivityPhase phase, double from, double to);
  // An observation gap of `seconds` while the session was open, beginning at `lastTick`.
  void addGap(const QString& sessionId, double seconds, double lastTick);
  // One entry per session with closed spells or an open one; changes nothing.
  QHash<QString, LiveTotals> totals(double at, const QHash<QString, OpenSpell>& open) const;

 private:
  struct Accumulator {
    double working = 0;
    double unobserved = 0;
    std::deque<double> handoffs;  // oldest first
    std::optional<double> since;
    double foldedAwaiting = 0;
    double foldedIdle = 0;
  };
  LiveTotals closedTotals(const Accumulator& acc) const;

  ActivityRules rules_;
  QHash<QString, Accumulator> acc_;
};
