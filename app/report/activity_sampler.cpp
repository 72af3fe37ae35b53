#include "report/activity_sampler.h"

#include <QStringList>
#include <algorithm>
#include <cmath>
#include <limits>

#include "report/activity_segmenter.h"

namespace {

QStringList sortedIds(const QSet<QString>& ids) {
  QStringList list(ids.cbegin(), ids.cend());
  list.sort();
  return list;
}

}  // namespace

ActivitySampler::ActivitySampler(ActivityLog log) : log_(std::move(log)) {}

ActivitySampler::Judgement ActivitySampler::classify(const LiveSession& s, bool hasPendingDecision,
                                                     bool recentlyStopped) {
  using Status = LiveSession::Status;
  using Tempo = LiveSession::Tempo;
  if (hasPendingDecision) return {ActivityPhase::handoff, ActivitySource::decision};
  if (s.tempo == Tempo::active) return {ActivityPhase::working, ActivitySource::tempo};
  if (s.status == Status::busy || s.status == Status::shell) return {ActivityPhase::working, ActivitySource::status};
  if (recentlyStopped) return {ActivityPhase::handoff, ActivitySource::stop};
  if (s.tempo == Tempo::blocked) return {ActivityPhase::handoff, ActivitySource::tempo};
  if (s.status == Status::idle || s.status == Status::waiting) return {ActivityPhase::handoff, ActivitySource::status};
  if (s.tempo == Tempo::idle) return {ActivityPhase::handoff, ActivitySource::tempo};
  return {ActivityPhase::unknown, ActivitySource::status};
}

void ActivitySampler::noteStopped(const QString& sessionId) { stopped_.insert(sessionId); }

void ActivitySampler::observe(const QList<LiveSession>& live, const QSet<qint32>& ourPids,
                              const QHash<QString, QString>& pending, double wall, MonoInstant mono) {
  startUp(wall);
  detectGap(wall, mono);

  QList<ActivityEvent> batch = decisionRecords(pending, wall);
  QSet<QString> present;
  QList<LiveSession> outside;
  for (const LiveSession& session : live) {
    if (ourPids.contains(session.pid)) {
      // Two processes of one session (a resumed copy) count once a tick: the registry lists the
      // newest first.
      if (present.contains(session.sessionId)) continue;
      present.insert(session.sessionId);
      observeCockpitSession(session, wall, batch);
    } else {
      outside << session;
    }
  }
  // A candidate phase needs consecutive ticks: one whose session is missing from this tick
  // starts over when it comes back.
  for (auto it = candidate_.begin(); it != candidate_.end();)
    it = present.contains(it.key()) ? std::next(it) : candidate_.erase(it);
  batch += endRecords(present, wall);
  batch += seenRecords(outside, wall);
  // A heartbeat dated after this tick (the clock was set back) is due again at once.
  if (!lastHeartbeat_ || wall - *lastHeartbeat_ >= kHeartbeatSeconds || *lastHeartbeat_ > wall) {
    lastHeartbeat_ = wall;
    batch << ActivityEvent::heartbeat(wall);
  }
  lastWall_ = wall;
  lastMono_ = mono;
  log_.append(batch);
}

void ActivitySampler::startUp(double wall) {
  if (!bootstrapped_) bootstrap(wall);
}

void ActivitySampler::bootstrap(double wall) {
  bootstrapped_ = true;
  log_.prune(wall);
  const std::optional<double> anchor = log_.lastAnchorOnDisk();
  if (!anchor) return;
  if (wall - *anchor > kGapThresholdSeconds) {
    log_.append({ActivityEvent::gap(*anchor, wall, ActivityEvent::GapReason::appIdle)});
    return;
  }
  // Back sooner than a gap: nothing closes what an earlier run left open (it ended without its
  // sessions' ends, killed or crashed), and those phases would last until whenever the log is
  // read. Each ends at the anchor, the last moment the log vouches for.
  log_.append(endsOfPhasesLeftOpen(*anchor));
}

QList<ActivityEvent> ActivitySampler::endsOfPhasesLeftOpen(double anchor) const {
  const QHash<QString, double> open = ActivitySegmenter::openPhases(log_.recordsSinceNewestGap());
  QList<ActivityEvent> records;
  for (const QString& id : sortedIds(QSet<QString>(open.keyBegin(), open.keyEnd()))) {
    // At one instant an end comes before a phase: one opened at the anchor ends just after it.
    const double start = open.value(id);
    records << ActivityEvent::ended(std::max(anchor, std::nextafter(start, std::numeric_limits<double>::infinity())), id);
  }
  return records;
}

void ActivitySampler::detectGap(double wall, MonoInstant mono) {
  if (!lastWall_ || !lastMono_) return;
  const double wallDelta = wall - *lastWall_;
  if (wallDelta >= 0 && wallDelta <= kGapThresholdSeconds) return;
  const auto monoSeconds = static_cast<double>(std::chrono::duration_cast<std::chrono::seconds>(mono - *lastMono_).count());
  const bool forward = wall > *lastWall_;
  QList<ActivityEvent> records;
  if (forward) {
    using Why = ActivityEvent::GapReason;
    const Why why = wallDelta + 5 < monoSeconds ? Why::clockJump : wallDelta > monoSeconds + 5 ? Why::sleep : Why::appIdle;
    records << ActivityEvent::gap(*lastWall_, wall, why);
  }
  for (const QString& id : sortedIds(QSet<QString>(committed_.keyBegin(), committed_.keyEnd()))) {
    closeSpell(id, *lastWall_);
    if (forward) acc_.addGap(id, wallDelta, *lastWall_);
    records << ActivityEvent::ended(*lastWall_, id);
  }
  committed_.clear();
  candidate_.clear();
  openSince_.clear();
  log_.append(records);
}

QList<ActivityEvent> ActivitySampler::decisionRecords(const QHash<QString, QString>& pending, double wall) {
  const QSet<QString> now(pending.keyBegin(), pending.keyEnd());
  QList<ActivityEvent> records;
  for (const QString& id : sortedIds(now - pendingDecisions_))
    records << ActivityEvent::decisionOpened(wall, id, pending.value(id));
  for (const QString& id : sortedIds(pendingDecisions_ - now)) records << ActivityEvent::decisionClosed(wall, id);
  pendingDecisions_ = now;
  return records;
}

void ActivitySampler::observeCockpitSession(const LiveSession& session, double wall, QList<ActivityEvent>& phases) {
  const QString& id = session.sessionId;
  lastSeenAlive_[id] = wall;
  const Judgement judged = classify(session, pendingDecisions_.contains(id), stopped_.contains(id));
  if (judged.phase == ActivityPhase::working) stopped_.remove(id);
  // The agent's own time of the change, unless it lies in the future or before the last tick.
  double observed = wall;
  if (session.statusUpdatedAt) {
    const double updated = static_cast<double>(session.statusUpdatedAt->toMSecsSinceEpoch()) / 1000.0;
    if (updated <= wall && (!lastWall_ || updated >= *lastWall_)) observed = updated;
  }
  const auto known = committed_.constFind(id);
  if (known != committed_.cend() && *known == judged.phase) {
    candidate_.remove(id);
    return;
  }
  auto it = candidate_.find(id);
  if (it == candidate_.end() || it->phase != judged.phase) {
    candidate_.insert(id, Candidate{judged.phase, observed, judged.source, 1});
    return;
  }
  if (++it->ticks < 2) return;
  const Candidate chosen = *it;
  candidate_.erase(it);
  if (known != committed_.cend()) closeSpell(id, chosen.at);
  openSince_[id] = chosen.at;
  committed_[id] = chosen.phase;
  phases << ActivityEvent::phaseChange(chosen.at, id, session.pid, session.cwd, chosen.phase, chosen.source,
                                       session.name);
}

QList<ActivityEvent> ActivitySampler::endRecords(const QSet<QString>& present, double wall) {
  QList<ActivityEvent> records;
  for (const QString& id : sortedIds(QSet<QString>(committed_.keyBegin(), committed_.keyEnd())))
    if (!present.contains(id)) records << endSession(id, lastSeenAlive_.value(id, wall));
  return records;
}

void ActivitySampler::endCockpitSessions(double at) {
  QList<ActivityEvent> records;
  // Never before the last tick that saw a session alive, which follows the start of its phase.
  for (const QString& id : sortedIds(QSet<QString>(committed_.keyBegin(), committed_.keyEnd())))
    records << endSession(id, std::max(at, lastSeenAlive_.value(id, at)));
  candidate_.clear();
  log_.append(records);
}

ActivityEvent ActivitySampler::endSession(const QString& sessionId, double end) {
  closeSpell(sessionId, end);
  openSince_.remove(sessionId);
  committed_.remove(sessionId);
  candidate_.remove(sessionId);
  lastSeenAlive_.remove(sessionId);
  stopped_.remove(sessionId);
  return ActivityEvent::ended(end, sessionId);
}

QList<ActivityEvent> ActivitySampler::seenRecords(const QList<LiveSession>& outside, double wall) {
  QList<ActivityEvent> records;
  for (const LiveSession& session : outside) {
    const QString& id = session.sessionId;
    const auto last = lastSeenEmitted_.constFind(id);
    // A sighting dated after this tick (the clock was set back) does not hold the next one off.
    if (last != lastSeenEmitted_.cend() && wall - *last < kSeenIntervalSeconds && *last <= wall) continue;
    lastSeenEmitted_[id] = wall;
    if (seenFullEmitted_.contains(id)) {
      records << ActivityEvent::seen(wall, id);
    } else {
      seenFullEmitted_.insert(id);
      records << ActivityEvent::seenFull(wall, id, session.pid, session.cwd, session.name);
    }
  }
  return records;
}

void ActivitySampler::closeSpell(const QString& sessionId, double end) {
  const auto phase = committed_.constFind(sessionId);
  const auto since = openSince_.constFind(sessionId);
  if (phase != committed_.cend() && since != openSince_.cend()) acc_.accumulate(sessionId, *phase, *since, end);
}

QHash<QString, ActivityAccumulators::OpenSpell> ActivitySampler::openSpells() const {
  QHash<QString, ActivityAccumulators::OpenSpell> open;
  for (auto it = openSince_.cbegin(); it != openSince_.cend(); ++it) {
    const auto phase = committed_.constFind(it.key());
    if (phase != committed_.cend()) open.insert(it.key(), {*phase, it.value()});
  }
  return open;
}

QHash<QString, LiveTotals> ActivitySampler::totals(double at) const { return acc_.totals(at, openSpells()); }
