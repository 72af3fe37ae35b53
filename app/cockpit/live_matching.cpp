// One tick: pairing the cards with the machine's live agent sessions by process id, sampling their
// processes, and the duties that follow.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThreadPool>
#include <algorithm>
#include <cmath>

#include "report/session_activity_recorder.h"
#include "card/cockpit_session.h"
#include "groups/work_group_store.h"
#include "kit/paths.h"
#include "cockpit/card_registry.h"
#include "cockpit/live_matching.h"
#include "cockpit/resumable_session.h"
#include "cockpit/tick_snapshot.h"
#include "vault/user_stores.h"

namespace {

qint32 terminalPid(const CockpitSession& session) {
  return session.terminal() ? qint32(session.terminal()->processId()) : 0;
}

}  // namespace

LiveMatching::LiveMatching(CardRegistry& registry, const CockpitClock& clock, QObject* parent)
    : QObject(parent), cards_(registry), clock_(clock) {}

LiveMatching::~LiveMatching() = default;

SessionActivityRecorder* LiveMatching::activity() const { return activity_; }

void LiveMatching::setActivity(SessionActivityRecorder* recorder) {
  if (activity_ == recorder) return;
  activity_ = recorder;
  Q_EMIT activityChanged();
}

bool LiveMatching::samplesDisplayChanged(const QHash<QUuid, ProcessSample>& from,
                                         const QHash<QUuid, ProcessSample>& to) {
  if (from.size() != to.size()) return true;
  for (auto it = to.cbegin(); it != to.cend(); ++it) {
    const auto old = from.constFind(it.key());
    if (old == from.cend()) return true;
    const double cpuApart = std::fabs(it->cpuFraction * 100.0 - old->cpuFraction * 100.0);
    const double mibApart = std::fabs(double(it->residentBytes) / 1048576.0 - double(old->residentBytes) / 1048576.0);
    if (cpuApart >= 5.0 || mibApart >= 5.0) return true;
  }
  return false;
}

void LiveMatching::resolve(std::function<void()> done) {
  if (cards_.terminated()) {
    if (done) done();
    return;
  }
  QElapsedTimer mainThread;
  mainThread.start();
  QHash<QUuid, QPointer<CockpitSession>> index;
  QSet<qint32> transcriptPids;
  for (CockpitSession* session : cards_.sessions()) {
    index.insert(session->id(), session);
    const qint32 pid = terminalPid(*session);
    if (pid > 0 && !forkable_.contains(session->id())) transcriptPids.insert(pid);
  }
  cards_.setSessionIndex(index);
  const qint64 before = mainThread.nsecsElapsed();

  // The snapshot and the transcript lookups block: they run on a worker (with a copy of the
  // stateless registry, which outlives this part if need be), and the tick goes on in a queued
  // call on the main thread, dropped when this part is gone by then.
  QPointer<LiveMatching> self(this);
  const SessionRegistry registry = registry_;
  QThreadPool::globalInstance()->start([self, registry, transcriptPids, done, before] {
    TickSnapshot snapshot = TickSnapshot::take(registry, transcriptPids);
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [self, snapshot, done, before] {
          if (self)
            self->applySnapshot(snapshot, before, done);
          else if (done)
            done();
        },
        Qt::QueuedConnection);
  });
}

void LiveMatching::applySnapshot(const TickSnapshot& snapshot, qint64 mainNsBefore, std::function<void()> done) {
  // After quit nothing changes: the cards were written for the last time.
  if (cards_.terminated()) {
    if (done) done();
    return;
  }
  QElapsedTimer mainThread;
  mainThread.start();
  lastTickTimings_.snapshotNs = snapshot.tookNs;

  // Of two entries with one pid, the later one in snapshot order (the older start) wins.
  QHash<qint32, const LiveSession*> byPid;
  for (const LiveSession& session : snapshot.live) byPid.insert(session.pid, &session);

  QHash<QUuid, LiveSession> newResolved;
  QHash<QUuid, ProcessSample> newSamples;
  const QDateTime now = cockpitNow(clock_);
  for (CockpitSession* session : cards_.sessions()) {
    const qint32 pid = terminalPid(*session);
    if (pid <= 0) continue;
    if (const LiveSession* live = byPid.value(pid)) {
      newResolved.insert(session->id(), *live);
      if (!forkable_.contains(session->id()) && snapshot.withTranscript.contains(live->sessionId)) {
        forkable_.insert(session->id());
        Q_EMIT forkableChanged();
      }
    }
    if (const auto sample = sampler_.sample(pid, now)) newSamples.insert(session->id(), *sample);
  }

  const bool resolvedSame = newResolved == resolved_;
  const bool liveSame = snapshot.live == liveSessions_;
  const bool displayChanged = samplesDisplayChanged(samples_, newSamples);
  if (!resolvedSame) {
    keepEndedSessions(newResolved);
    resolved_ = newResolved;
    Q_EMIT resolvedChanged();
  }
  if (!liveSame) {
    liveSessions_ = snapshot.live;
    Q_EMIT liveSessionsChanged();
  }
  if (newSamples != samples_) {
    samples_ = newSamples;
    Q_EMIT samplesChanged();
  }

  // The titles, the cockpit file's anchors, the group claims, the worktree notices, the cache
  // duties and the waiting handoffs, in that order.
  if (duties.afterPairing) duties.afterPairing(newResolved);

  const bool changed = !resolvedSame || !liveSame || displayChanged;
  const qint64 mainNs = mainNsBefore + mainThread.nsecsElapsed();
  if (!activity_) {
    finishTick(changed, mainNs, std::move(done));
    return;
  }
  // The recorder answers on its own thread's schedule; the tick goes on when it has.
  QPointer<LiveMatching> self(this);
  activity_->totals(double(now.toMSecsSinceEpoch()) / 1000.0, this,
                    [self, newResolved, changed, mainNs, done](const QHash<QString, LiveTotals>& totals) {
                      if (self) self->applyTotals(totals, newResolved, changed, mainNs, done);
                    });
}

void LiveMatching::applyTotals(const QHash<QString, LiveTotals>& totals, const QHash<QUuid, LiveSession>& resolved,
                               bool changed, qint64 mainNsBefore, std::function<void()> done) {
  if (cards_.terminated()) {
    if (done) done();
    return;
  }
  QElapsedTimer mainThread;
  mainThread.start();
  QHash<QUuid, LiveTotals> newTimes;
  for (auto it = resolved.cbegin(); it != resolved.cend(); ++it) {
    const auto found = totals.constFind(it->sessionId);
    if (found != totals.cend()) newTimes.insert(it.key(), *found);
  }
  const bool timesSame = newTimes == times_;
  if (!timesSame) {
    times_ = newTimes;
    Q_EMIT timesChanged();
  }
  finishTick(changed || !timesSame, mainNsBefore + mainThread.nsecsElapsed(), std::move(done));
}

void LiveMatching::finishTick(bool changed, qint64 mainNsBefore, std::function<void()> done) {
  QElapsedTimer mainThread;
  mainThread.start();
  // The navigator's clock and the supervisor's hold on the poll.
  if (duties.finishing) duties.finishing(changed);
  lastTickTimings_.mainThreadNs = mainNsBefore + mainThread.nsecsElapsed();
  if (done) done();
}

void LiveMatching::keepEndedSessions(const QHash<QUuid, LiveSession>& newResolved) {
  // An agent that ended loses its pairing on this tick; its card keeps the session, so that the
  // cockpit file, a wake and a restart resume the conversation instead of starting a new one.
  for (auto it = resolved_.cbegin(); it != resolved_.cend(); ++it) {
    if (newResolved.contains(it.key()) || !ResumableSession::isResumableId(it->sessionId)) continue;
    CockpitSession* ended = cards_.card(it.key());
    if (!ended || !ended->program().isAgent()) continue;
    ended->setResumeSessionId(it->sessionId);
    if (ended->forkFromResume()) ended->endFork();  // its own session now, not the source's
  }
}

// ---- lookups

CockpitSession* LiveMatching::sessionResuming(const QString& sessionId) const {
  for (CockpitSession* session : cards_.sessions()) {
    if (session->resumeSessionId() == sessionId) return session;
    const auto live = resolved_.constFind(session->id());
    if (live != resolved_.constEnd() && live->sessionId == sessionId) return session;
  }
  return nullptr;
}

QString LiveMatching::liveCwd(const CockpitSession& session) const {
  const auto live = resolved_.constFind(session.id());
  return live != resolved_.constEnd() ? live->cwd : session.cwd();
}

QSet<qint32> LiveMatching::ourPids() const {
  QSet<qint32> pids;
  for (const CockpitSession* session : cards_.sessions()) {
    if (!session->terminal() || !session->terminal()->isProcessRunning()) continue;
    if (const qint32 pid = session->terminal()->processId(); pid != 0) pids.insert(pid);
  }
  return pids;
}

std::optional<QUuid> LiveMatching::cardIdForSessionId(const QString& sessionId) const {
  for (const CockpitSession* card : cards_.sessions()) {
    const auto live = resolved_.constFind(card->id());
    if (live != resolved_.cend() && live->sessionId == sessionId) return card->id();
  }
  return std::nullopt;
}

QList<LiveSession> LiveMatching::externalSessions() const {
  QSet<QString> claimed;
  for (const LiveSession& live : resolved_) claimed.insert(live.sessionId);
  QList<LiveSession> outside;
  for (const LiveSession& live : liveSessions_)
    if (!claimed.contains(live.sessionId)) outside.append(live);
  std::stable_sort(outside.begin(), outside.end(),
                   [](const LiveSession& a, const LiveSession& b) { return a.startedAt > b.startedAt; });
  return outside;
}

// ---- group claims

void LiveMatching::claimGroups(const QHash<QUuid, LiveSession>& resolved) {
  QSet<QString> liveIds;
  for (const LiveSession& live : liveSessions_) liveIds.insert(live.sessionId);
  for (const CockpitSession* session : cards_.sessions()) {
    if (!session->launchGroupId() || groupClaimed_.contains(session->id())) continue;
    const auto live = resolved.constFind(session->id());
    if (live == resolved.cend()) continue;
    // Once per card and run, whatever the claim answers.
    groupClaimed_.insert(session->id());
    const QString name = live->name.value_or(Paths::lastPathComponent(live->cwd));
    cards_.userStores().groups.claim(live->sessionId, live->cwd, name, *session->launchGroupId(), liveIds);
  }
}

bool LiveMatching::awaitingClaim(const LiveSession& live) const {
  if (live.pid <= 0) return false;
  for (const CockpitSession* session : cards_.sessions()) {
    if (!session->launchGroupId() || groupClaimed_.contains(session->id()) || !session->terminal()) continue;
    if (qint32(session->terminal()->processId()) == live.pid) return true;
  }
  return false;
}

std::optional<QString> LiveMatching::heldFolder(const QString& sessionId) const {
  for (const CockpitSession* session : cards_.sessions()) {
    if (!session->program().isAgent() || session->forkFromResume() || resolved_.contains(session->id())) continue;
    // A card whose agent ended holds nothing: a new session in its folder may take its place.
    if (!session->isDeferred() && session->state().kind == CockpitSession::State::Kind::exited) continue;
    if (session->resumeSessionId() == sessionId) return session->cwd();
  }
  return std::nullopt;
}

// ---- cards leaving play

void LiveMatching::forgetSample(const CockpitSession& session) {
  if (session.terminal())
    if (const qint32 pid = qint32(session.terminal()->processId()); pid != 0) sampler_.forget(pid);
  if (samples_.remove(session.id()) > 0) Q_EMIT samplesChanged();
}

void LiveMatching::forgetPairing(const QUuid& id) {
  if (resolved_.remove(id) > 0) Q_EMIT resolvedChanged();
}

void LiveMatching::clearAtQuit() {
  if (activity_) activity_->endRecording(double(cockpitNow(clock_).toMSecsSinceEpoch()) / 1000.0);
  if (!resolved_.isEmpty()) {
    resolved_.clear();
    Q_EMIT resolvedChanged();
  }
  if (!samples_.isEmpty()) {
    samples_.clear();
    Q_EMIT samplesChanged();
  }
}
