// The poll holders, the ticker and one tick: pairing the cards with the machine's live agent
// sessions by process id, sampling their processes, and the duties that follow.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThreadPool>
#include <cmath>

#include "report/session_activity_recorder.h"
#include "card/cockpit_session.h"
#include "groups/work_group_store.h"
#include "cockpit/cockpit_store.h"
#include "cockpit/poll_ticker.h"
#include "cockpit/tick_snapshot.h"

namespace {

bool visibleHolderIn(const QSet<CockpitStore::PollHolder>& holders) {
  return holders.contains(CockpitStore::PollHolder::cockpitWindow) ||
         holders.contains(CockpitStore::PollHolder::fleetMonitor);
}

qint32 terminalPid(const CockpitSession& session) {
  return session.terminal() ? qint32(session.terminal()->processId()) : 0;
}

}  // namespace

void CockpitStore::acquirePoll(PollHolder holder) {
  const bool wasEmpty = pollHolders_.isEmpty();
  pollHolders_.insert(holder);
  Q_EMIT pollHoldersChanged();  // also when it was there already
  if (wasEmpty)
    start();
  else
    publishTargets();
}

void CockpitStore::releasePoll(PollHolder holder) {
  // Asked while the releasing holder still counts: a supervised card may keep the ticker alive.
  if (holder != PollHolder::tendrel) syncTendrelPoll();
  pollHolders_.remove(holder);
  Q_EMIT pollHoldersChanged();
  if (pollHolders_.isEmpty() && ticker_) stopTicker();
}

void CockpitStore::start() {
  if (terminated_) return;
  restoreIfNeeded();
  publishTargets();
  // A card opened for a group keeps its fresh session for its own claim: no earlier group covering
  // the folder may adopt it first, or the claim would then be refused for good.
  QPointer<CockpitStore> self(this);
  WorkGroupStore::shared().setAwaitingClaim([self](const LiveSession& live) { return self && self->awaitingClaim(live); });
  if (ticker_) return;
  ticker_ = new PollTicker(this);
  Q_EMIT tickerChanged();
}

void CockpitStore::stopTicker() {
  if (!ticker_) return;
  // A tick in progress still finishes; the loop then ends instead of sleeping.
  ticker_->cancel();
  ticker_->deleteLater();
  ticker_ = nullptr;
  Q_EMIT tickerChanged();
}

double CockpitStore::pollSleepInterval() const {
  return visibleHolderIn(pollHolders_) ? kVisiblePollInterval : kBackgroundPollInterval;
}

bool CockpitStore::samplesDisplayChanged(const QHash<QUuid, ProcessSample>& from,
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

void CockpitStore::resolve(std::function<void()> done) {
  if (terminated_) {
    if (done) done();
    return;
  }
  QElapsedTimer mainThread;
  mainThread.start();
  QHash<QUuid, QPointer<CockpitSession>> index;
  QSet<qint32> transcriptPids;
  for (CockpitSession* session : sessions_) {
    index.insert(session->id(), session);
    const qint32 pid = terminalPid(*session);
    if (pid > 0 && !forkable_.contains(session->id())) transcriptPids.insert(pid);
  }
  sessionIndex_ = index;
  Q_EMIT sessionIndexChanged();
  const qint64 before = mainThread.nsecsElapsed();

  // The snapshot and the transcript lookups block: they run on a worker (with a copy of the
  // stateless registry, which outlives the store if need be), and the tick goes on in a queued
  // call on the main thread, dropped when the store is gone by then.
  QPointer<CockpitStore> self(this);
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

void CockpitStore::applySnapshot(const TickSnapshot& snapshot, qint64 mainNsBefore, std::function<void()> done) {
  // After quit nothing changes: the cards were written for the last time.
  if (terminated_) {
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
  const QDateTime now = currentDate();
  for (CockpitSession* session : sessions_) {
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

  refreshTitles(newResolved);

  // The cockpit file follows every change of a card's live session, so that its slot resumes it.
  QHash<QUuid, QString> anchors;
  for (auto it = newResolved.cbegin(); it != newResolved.cend(); ++it) anchors.insert(it.key(), it->sessionId);
  if (anchors != persistedAnchors_) {
    persistedAnchors_ = anchors;
    persist();
  }

  claimGroups(newResolved);
  announceWorktreeForks(newResolved);
  if (cacheDutiesEnabled) {
    probeInFlightRequests(newResolved);
    refreshContextProfilesIfStale();
    feedBottlesIfNeeded(newResolved);
    noteCacheBarState(newResolved);
  }
  deliverPendingHandoffs();

  const bool changed = !resolvedSame || !liveSame || displayChanged;
  const qint64 mainNs = mainNsBefore + mainThread.nsecsElapsed();
  if (!activity_) {
    finishTick(changed, mainNs, std::move(done));
    return;
  }
  // The recorder answers on its own thread's schedule; the tick goes on when it has.
  QPointer<CockpitStore> self(this);
  activity_->totals(double(now.toMSecsSinceEpoch()) / 1000.0, this,
                    [self, newResolved, changed, mainNs, done](const QHash<QString, LiveTotals>& totals) {
                      if (self) self->applyTotals(totals, newResolved, changed, mainNs, done);
                    });
}

void CockpitStore::applyTotals(const QHash<QString, LiveTotals>& totals, const QHash<QUuid, LiveSession>& resolved,
                               bool changed, qint64 mainNsBefore, std::function<void()> done) {
  if (terminated_) {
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

void CockpitStore::finishTick(bool changed, qint64 mainNsBefore, std::function<void()> done) {
  QElapsedTimer mainThread;
  mainThread.start();
  if (visibleHolderIn(pollHolders_)) {
    navigatorClock_ = currentDate();
    Q_EMIT navigatorClockChanged();
    ++navigatorClockTick_;
    Q_EMIT navigatorClockTickChanged();
    if (changed && onResolved) onResolved();
  }
  syncTendrelPoll();
  lastTickTimings_.mainThreadNs = mainNsBefore + mainThread.nsecsElapsed();
  if (done) done();
}

void CockpitStore::keepEndedSessions(const QHash<QUuid, LiveSession>& newResolved) {
  // An agent that ended loses its pairing on this tick; its card keeps the session, so that the
  // cockpit file, a wake and a restart resume the conversation instead of starting a new one.
  for (auto it = resolved_.cbegin(); it != resolved_.cend(); ++it) {
    if (newResolved.contains(it.key()) || !isResumableId(it->sessionId)) continue;
    CockpitSession* ended = card(it.key());
    if (!ended || !ended->program().isAgent()) continue;
    ended->setResumeSessionId(it->sessionId);
    if (ended->forkFromResume()) ended->endFork();  // its own session now, not the source's
  }
}
