// One tick of activity recording, and the state between ticks: turns what the session registry
// shows into activity records. Sessions of the cockpit get their phase changes and ends; outside
// sessions get sparse sightings; decisions, a heartbeat a minute and observation gaps (sleep, the
// app not sampling, a clock jump) are noted too. Keeps the live totals of the cockpit's sessions.
//
// Not thread-safe: the recorder owns one and runs every call on its own thread. Tests call it
// directly with chosen clocks.
#pragma once

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <chrono>
#include <optional>

#include "report/activity_accumulators.h"
#include "report/activity_event.h"
#include "report/activity_log.h"
#include "report/activity_phase.h"
#include "report/activity_source.h"
#include "report/live_totals.h"
#include "live/live_session.h"

class ActivitySampler {
 public:
  // The suspending clock: CLOCK_MONOTONIC, which stops while the machine sleeps.
  using MonoInstant = std::chrono::steady_clock::time_point;

  // A wall clock moving by more than this between ticks is a gap.
  static constexpr double kGapThresholdSeconds = 90;
  static constexpr double kHeartbeatSeconds = 60;
  static constexpr double kSeenIntervalSeconds = 300;

  struct Judgement {
    ActivityPhase phase;
    ActivitySource source;
    bool operator==(const Judgement&) const = default;
  };

  explicit ActivitySampler(ActivityLog log = ActivityLog());

  // The phase rule: an open decision, then an active tempo, a busy status, a stopped turn, a
  // blocked tempo, an idle or waiting status, an idle tempo; otherwise unknown.
  static Judgement classify(const LiveSession& session, bool hasPendingDecision, bool recentlyStopped);

  // The work of a run's first tick, once: old months pruned, and what the time since the log's
  // last moment leaves (a gap, or the ends of phases an earlier run left open). `observe` runs it
  // first when it has not run yet.
  void startUp(double wall);
  // One tick. `live`: the registry's sessions; `ourPids`: the cockpit cards' processes;
  // `pending`: session id -> tool of its first open decision; `wall` in seconds since 1970.
  void observe(const QList<LiveSession>& live, const QSet<qint32>& ourPids, const QHash<QString, QString>& pending,
               double wall, MonoInstant mono);
  // The agent reported the end of a turn; the session counts as handing off until it works again.
  void noteStopped(const QString& sessionId);
  // The app quits and ends every card's process: each session of the cockpit with a recorded phase
  // ends at `at`, or at the last tick that saw it when that is later.
  void endCockpitSessions(double at);
  QHash<QString, LiveTotals> totals(double at) const;

  const ActivityLog& log() const { return log_; }

 private:
  struct Candidate {
    ActivityPhase phase;
    double at;
    ActivitySource source;
    int ticks;
  };

  void bootstrap(double wall);
  void detectGap(double wall, MonoInstant mono);
  QList<ActivityEvent> decisionRecords(const QHash<QString, QString>& pending, double wall);
  void observeCockpitSession(const LiveSession& session, double wall, QList<ActivityEvent>& phases);
  QList<ActivityEvent> endRecords(const QSet<QString>& present, double wall);
  // Closes the session's spell at `end`, forgets it, and gives its "end" record.
  ActivityEvent endSession(const QString& sessionId, double end);
  // An "end" at `anchor` for each phase the log on disk leaves open.
  QList<ActivityEvent> endsOfPhasesLeftOpen(double anchor) const;
  QList<ActivityEvent> seenRecords(const QList<LiveSession>& outside, double wall);
  void closeSpell(const QString& sessionId, double end);
  QHash<QString, ActivityAccumulators::OpenSpell> openSpells() const;

  ActivityLog log_;
  QHash<QString, ActivityPhase> committed_;
  QHash<QString, Candidate> candidate_;
  QHash<QString, double> lastSeenAlive_;
  QHash<QString, double> lastSeenEmitted_;
  QSet<QString> seenFullEmitted_;
  QSet<QString> pendingDecisions_;
  QSet<QString> stopped_;
  QHash<QString, double> openSince_;
  std::optional<double> lastWall_;
  std::optional<MonoInstant> lastMono_;
  std::optional<double> lastHeartbeat_;
  bool bootstrapped_ = false;
  ActivityAccumulators acc_;
};
