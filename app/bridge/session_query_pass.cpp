// The session-query pass: the live snapshot off the main thread, the usage history on every third
// pass, then conflicts, group adoption, announcements and the groups' notes indexes, in that order.
#include <QDateTime>
#include <vector>

#include "bridge/session_query_server.h"
#include "groups/conflict_detector.h"
#include "groups/group_announcer.h"
#include "groups/work_group_store.h"
#include "notes/scratchpad_indexer.h"
#include "usage/usage_history_store.h"

void SessionQueryServer::startTicker() {
  if (tickerStarted_) return;
  tickerStarted_ = true;
  if (history_) history_->loadIfNeeded();
  tick();
}

void SessionQueryServer::tick() {
  const bool includeHistory = tickCount_ % kHistoryEvery == 0;
  ++tickCount_;
  QPointer<SessionQueryServer> self(this);
  refresh(includeHistory, [self] {
    if (self) self->tickTimer_.start(self->intervalMs_);
  });
}

void SessionQueryServer::refresh(bool includeHistory, std::function<void()> done) {
  const SessionRegistry registry = registry_;
  snapshotWorker_.run<QList<LiveSession>>(
      [registry] { return registry.snapshot(); }, this,
      [this, includeHistory, done = std::move(done)](QList<LiveSession> live) mutable {
        afterSnapshot(std::move(live), includeHistory, std::move(done));
      });
}

void SessionQueryServer::afterSnapshot(QList<LiveSession> live, bool includeHistory, std::function<void()> done) {
  handler_.setCachedLive(std::move(live));
  if (!includeHistory || !history_) {
    runSteps(std::move(done));
    return;
  }
  QPointer<SessionQueryServer> self(this);
  history_->refresh([self, done = std::move(done)]() mutable {
    if (!self || !self->history_) return;
    self->history_->summaries(std::nullopt, [self, done = std::move(done)](QList<SessionSummary> summaries) mutable {
      if (!self) return;
      self->handler_.setCachedSummaries(std::move(summaries));
      self->runSteps(std::move(done));
    });
  });
}

void SessionQueryServer::runSteps(std::function<void()> done) {
  const auto step = [this](Step which) {
    if (onStep) onStep(which);
  };
  const QList<LiveSession>& live = handler_.cachedLive();
  step(Step::conflicts);
  ConflictDetector::shared().refresh(live, handler_.cachedSummaries());
  step(Step::adopt);
  groups_.adopt(live);
  step(Step::announce);
  announcer().sync(groups_.groups(), live, QDateTime::currentDateTimeUtc());
  step(Step::notesIndex);
  reconcileNotesIndex();
  ++passesEnded_;
  Q_EMIT passEnded(passesEnded_);
  if (done) done();
}

void SessionQueryServer::reconcileNotesIndex() {
  if (!cockpit_.noteBindings) return;
  const auto bindings = cockpit_.noteBindings();
  if (!bindings) return;  // the cockpit is gone
  WorkGroupStore& store = groups_;
  std::vector<ScratchpadIndexer::Group> groups;
  for (const WorkGroup& group : store.groups()) {
    ScratchpadIndexer::Group entry{group.id, group.sessionIds, {}};
    if (group.roster)
      for (const auto& [sessionId, record] : *group.roster) entry.rosterKeys << sessionId;
    groups.push_back(std::move(entry));
  }
  const std::vector<ScratchpadIndexer::Binding> given(bindings->cbegin(), bindings->cend());
  const auto indexes =
      ScratchpadIndexer::index(groups, given, store.allNotesIndexes(), QDateTime::currentDateTimeUtc());
  for (const auto& [groupId, index] : indexes) store.writeNotesIndex(index, groupId);
}
