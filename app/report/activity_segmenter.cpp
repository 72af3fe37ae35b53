#include "report/activity_segmenter.h"

#include <QHash>
#include <algorithm>
#include <limits>
#include <vector>

namespace {

using SegmenterKind = ActivityEvent::Kind;
using SegmenterCockpit = ActivityEvent::CockpitState;

// Processing classes at one instant: gaps first, then ends, then everything else.
int sortClass(const QString& rawKind) {
  const std::optional<SegmenterKind> kind = ActivityEvent::kKinds.find(QStringView(rawKind));
  if (kind == SegmenterKind::gap) return 0;
  if (kind == SegmenterKind::end) return 1;
  return 2;
}

struct OpenPhase {
  ActivityPhase phase = ActivityPhase::unknown;
  double start = 0;
};

struct OpenDecision {
  std::optional<QString> tool;
  double start = 0;
};

// One session's state during a call.
struct SegmenterSession {
  QString id;
  std::optional<OpenPhase> phase;
  std::optional<QList<ActivitySegment>> closed;  // created when a phase first closes
  std::optional<OpenDecision> decision;
  std::optional<UnscopedSession> unscoped;
};

class SegmenterRun {
 public:
  explicit SegmenterRun(const ActivityRules& rules) : rules_(rules) {}

  void process(const ActivityEvent& event, double time);
  SegmentedActivity finish(double until);
  // Session id to the start of its phase, for every phase no record has closed yet.
  QHash<QString, double> openPhases() const;

 private:
  SegmenterSession& session(const QString& id);
  void closePhase(SegmenterSession& s, double t);
  void closeCockpit(double t);
  void closeDecision(SegmenterSession& s, double t);
  void gap(double from, double to);

  const ActivityRules& rules_;
  // Sessions in the order their first record was processed.
  std::vector<SegmenterSession> sessions_;
  QHash<QString, std::size_t> index_;
  std::optional<std::pair<SegmenterCockpit, double>> cockpit_;
  SegmentedActivity result_;
};

SegmenterSession& SegmenterRun::session(const QString& id) {
  const auto found = index_.constFind(id);
  if (found != index_.cend()) return sessions_[*found];
  index_.insert(id, sessions_.size());
  sessions_.push_back(SegmenterSession{id, {}, {}, {}, {}});
  return sessions_.back();
}

void SegmenterRun::closePhase(SegmenterSession& s, double t) {
  if (!s.phase) return;
  if (!s.closed) s.closed.emplace();
  const double end = std::max(t, s.phase->start);
  *s.closed += rules_.segments(s.id, s.phase->phase, s.phase->start, end);
  s.phase.reset();
}

void SegmenterRun::closeCockpit(double t) {
  if (cockpit_ && cockpit_->first != SegmenterCockpit::closed && t > cockpit_->second) {
    result_.cockpitOpen << DateInterval{cockpit_->second, t};
    if (cockpit_->first == SegmenterCockpit::focus) result_.cockpitFocus << DateInterval{cockpit_->second, t};
  }
  cockpit_.reset();
}

void SegmenterRun::closeDecision(SegmenterSession& s, double t) {
  if (s.decision && t > s.decision->start)
    result_.decisionBlocks << DecisionBlock{s.id, s.decision->tool, s.decision->start, t};
  s.decision.reset();
}

void SegmenterRun::gap(double from, double to) {
  result_.gaps << DateInterval{from, to};
  for (SegmenterSession& s : sessions_) {
    if (!s.phase) continue;
    closePhase(s, from);
    *s.closed << ActivitySegment{s.id, ReportBand::unobserved, from, to};
  }
  closeCockpit(from);
  for (SegmenterSession& s : sessions_) closeDecision(s, from);
}

void SegmenterRun::process(const ActivityEvent& event, double time) {
  const std::optional<SegmenterKind> kind = event.kind();
  if (!kind) return;
  result_.observedSince = result_.observedSince ? std::min(*result_.observedSince, time) : time;
  switch (*kind) {
    case SegmenterKind::phase: {
      if (!event.at || !event.sessionId) return;
      SegmenterSession& s = session(*event.sessionId);
      const ActivityPhase phase = event.phase().value_or(ActivityPhase::unknown);
      if (event.name) result_.names.insert(s.id, *event.name);
      if (s.phase && s.phase->phase == phase) return;
      closePhase(s, *event.at);
      s.phase = OpenPhase{phase, *event.at};
      return;
    }
    case SegmenterKind::end:
      if (event.at && event.sessionId) closePhase(session(*event.sessionId), *event.at);
      return;
    case SegmenterKind::heartbeat:
      return;
    case SegmenterKind::gap:
      if (event.from && event.to && *event.to > *event.from) gap(*event.from, *event.to);
      return;
    case SegmenterKind::cockpit:
      if (!event.at || !event.cockpitState) return;
      if (cockpit_ && cockpit_->first == *event.cockpitState) return;
      closeCockpit(*event.at);
      if (*event.cockpitState != SegmenterCockpit::closed) cockpit_ = std::pair{*event.cockpitState, *event.at};
      return;
    case SegmenterKind::decision: {
      if (!event.at || !event.sessionId || !event.decisionOpen) return;
      SegmenterSession& s = session(*event.sessionId);
      if (!*event.decisionOpen)
        closeDecision(s, *event.at);
      else if (!s.decision)
        s.decision = OpenDecision{event.tool, *event.at};
      return;
    }
    case SegmenterKind::seen: {
      if (!event.at || !event.sessionId) return;
      if (const auto found = index_.constFind(*event.sessionId); found != index_.cend()) {
        if (std::optional<UnscopedSession>& seen = sessions_[*found].unscoped) {
          seen->lastSeen = std::max(seen->lastSeen, *event.at);
          if (event.name) seen->name = event.name;
          return;
        }
      }
      if (!event.pid) return;
      session(*event.sessionId).unscoped =
          UnscopedSession{*event.sessionId, *event.pid, event.cwd.value_or(QString()), event.name, *event.at, *event.at};
      return;
    }
  }
}

SegmentedActivity SegmenterRun::finish(double until) {
  for (SegmenterSession& s : sessions_) closePhase(s, until);
  for (SegmenterSession& s : sessions_) closeDecision(s, until);
  closeCockpit(until);

  for (SegmenterSession& s : sessions_) {
    if (s.closed) result_.timelines << SessionTimeline{s.id, ActivitySegmenter::merge(std::move(*s.closed))};
    if (s.unscoped) result_.unscoped << *s.unscoped;
  }
  const auto firstStart = [](const SessionTimeline& t) {
    return t.segments.isEmpty() ? -std::numeric_limits<double>::infinity() : t.segments.first().start;
  };
  std::stable_sort(result_.timelines.begin(), result_.timelines.end(),
                   [&](const SessionTimeline& a, const SessionTimeline& b) { return firstStart(a) < firstStart(b); });
  std::stable_sort(result_.gaps.begin(), result_.gaps.end(),
                   [](const DateInterval& a, const DateInterval& b) { return a.start < b.start; });
  std::stable_sort(result_.unscoped.begin(), result_.unscoped.end(),
                   [](const UnscopedSession& a, const UnscopedSession& b) { return a.firstSeen < b.firstSeen; });
  return std::move(result_);
}

QHash<QString, double> SegmenterRun::openPhases() const {
  QHash<QString, double> open;
  for (const SegmenterSession& s : sessions_)
    if (s.phase) open.insert(s.id, s.phase->start);
  return open;
}

// Every record with a moment, through `run`, in processing order. The sort keys are taken once
// per record, without building it.
void runInSegmenterOrder(const ActivityEvents& events, SegmenterRun& run) {
  struct Key {
    double time;
    int sortClass;
    qsizetype position;
  };
  std::vector<Key> order;
  order.reserve(static_cast<std::size_t>(events.size()));
  for (qsizetype i = 0; i < events.size(); ++i)
    if (const std::optional<double> moment = events.moment(i)) order.push_back({*moment, sortClass(events.rawKind(i)), i});
  std::stable_sort(order.begin(), order.end(), [](const Key& a, const Key& b) {
    return a.time != b.time ? a.time < b.time : a.sortClass < b.sortClass;
  });
  for (const Key& key : order) run.process(events.at(key.position), key.time);
}

}  // namespace

namespace ActivitySegmenter {

SegmentedActivity segment(const ActivityEvents& events, const ActivityRules& rules, double until) {
  SegmenterRun run(rules);
  runInSegmenterOrder(events, run);
  return run.finish(until);
}

QHash<QString, double> openPhases(const ActivityEvents& events) {
  const ActivityRules rules;
  SegmenterRun run(rules);
  runInSegmenterOrder(events, run);
  return run.openPhases();
}

QList<ActivitySegment> merge(QList<ActivitySegment> segments) {
  segments.removeIf([](const ActivitySegment& s) { return !(s.end > s.start); });
  std::stable_sort(segments.begin(), segments.end(),
                   [](const ActivitySegment& a, const ActivitySegment& b) { return a.start < b.start; });
  QList<ActivitySegment> merged;
  merged.reserve(segments.size());
  for (const ActivitySegment& segment : segments) {
    if (!merged.isEmpty() && merged.last().band == segment.band && segment.start <= merged.last().end)
      merged.last().end = std::max(merged.last().end, segment.end);
    else
      merged << segment;
  }
  return merged;
}

QList<ActivitySegment> clip(const QList<ActivitySegment>& segments, const DateInterval& range) {
  QList<ActivitySegment> cut;
  for (const ActivitySegment& segment : segments) {
    const double start = std::max(segment.start, range.start);
    const double end = std::min(segment.end, range.end);
    if (end > start) cut << ActivitySegment{segment.sessionId, segment.band, start, end};
  }
  return cut;
}

}  // namespace ActivitySegmenter
