// The sessions store's reloads (live sessions, past sessions, peeks), the peek cache's bound and
// renaming: each reload is numbered, and only the newest of its kind is applied.
#include <QFileInfo>
#include <QPointer>
#include <algorithm>

#include "browser/sessions_store.h"
#include "browser/socket_job.h"
#include "catalog/session_prefs.h"
#include "kit/debug_log.h"
#include "live/session_messenger.h"
#include "live/session_registry.h"

void SessionsStore::reloadLive() {
  const quint64 generation = ++liveGeneration_;
  ++liveInFlight_;
  liveWorker_.run<LiveLoad>(
      [] {
        SessionRegistry registry;
        LiveLoad load;
        load.live = registry.snapshot();
        load.pending = registry.pending(load.live);
        return load;
      },
      this, [this, generation](LiveLoad load) { applyLive(generation, std::move(load)); });
}

void SessionsStore::applyLive(quint64 generation, LiveLoad load) {
  --liveInFlight_;
  if (generation != liveGeneration_) return;
  if (load.live == live_ && load.pending == pending_) return;
  live_ = std::move(load.live);
  if (load.pending != pending_) {
    pending_ = std::move(load.pending);
    Q_EMIT pendingChanged();
  }
  rebuild();
}

void SessionsStore::reloadHistory(std::function<void()> then) {
  const quint64 generation = ++historyGeneration_;
  ++historyInFlight_;
  setLoadingHistory(summaries_.isEmpty());
  std::optional<QDateTime> since;
  if (choices_.range == SessionsRange::week) since = now().toLocalTime().addDays(-7);
  QPointer<SessionsStore> self(this);
  auto done = [self, generation, then = std::move(then)](QList<SessionSummary> summaries) {
    if (!self) return;
    self->applyHistory(generation, std::move(summaries));
    if (then) then();
  };
  if (sources_.summaries)
    sources_.summaries(since, std::move(done));
  else
    QMetaObject::invokeMethod(this, [done = std::move(done)]() mutable { done({}); }, Qt::QueuedConnection);
}

void SessionsStore::applyHistory(quint64 generation, QList<SessionSummary> summaries) {
  --historyInFlight_;
  if (generation != historyGeneration_) return;
  summaries_ = std::move(summaries);
  historyApplied_ = true;
  setLoadingHistory(false);
  rebuild();
}

void SessionsStore::reloadPeeks() {
  QList<CCTranscriptReader::PeekRequest> requests;
  for (const SessionCard& card : cards_.first(std::min<qsizetype>(cards_.size(), kPeekBudget))) {
    const auto stamp = peekStamps_.constFind(card.sessionId);
    requests.append({card.sessionId, stamp == peekStamps_.constEnd() ? std::nullopt : std::optional(*stamp)});
  }
  if (requests.isEmpty()) return;
  const quint64 generation = ++peekGeneration_;
  ++peeksInFlight_;
  QPointer<SessionsStore> self(this);
  reader_.peekBatch(requests, kPeekMessages, [self, generation](QList<CCTranscriptReader::PeekResult> results) {
    if (self) self->applyPeeks(generation, std::move(results));
  });
}

void SessionsStore::applyPeeks(quint64 generation, QList<CCTranscriptReader::PeekResult> results) {
  --peeksInFlight_;
  if (generation != peekGeneration_ || results.isEmpty()) return;
  for (CCTranscriptReader::PeekResult& result : results) {
    peekStamps_.insert(result.sessionId, result.mtime);
    peeks_.insert(result.sessionId, std::move(result.messages));
  }
  prunePeeks();
  Q_EMIT peeksChanged();
  rebuild();
}

void SessionsStore::prunePeeks() {
  if (peeks_.size() <= kPeekCacheCap) return;
  QSet<QString> current;
  for (const SessionCard& card : cards_) current.insert(card.sessionId);
  for (const QString& id : peeksToPrune(peeks_, current, kPeekCacheCap)) {
    peeks_.remove(id);
    peekStamps_.remove(id);
  }
}

QStringList SessionsStore::peeksToPrune(const QHash<QString, QList<TranscriptMessage>>& peeks,
                                        const QSet<QString>& currentIds, int cap) {
  if (peeks.size() <= cap) return {};
  QList<QPair<QDateTime, QString>> candidates;
  for (auto it = peeks.cbegin(); it != peeks.cend(); ++it) {
    if (currentIds.contains(it.key())) continue;
    candidates.append({it.value().isEmpty() ? SessionCard::distantPast() : it.value().last().at, it.key()});
  }
  std::stable_sort(candidates.begin(), candidates.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  QStringList result;
  const qsizetype excess = std::min<qsizetype>(peeks.size() - cap, candidates.size());
  for (qsizetype i = 0; i < excess; ++i) result.append(candidates[i].second);
  return result;
}

bool SessionsStore::messagesReach(const SessionCard& card) {
  return card.live && card.live->messagingSocketPath && !card.live->messagingSocketPath->isEmpty() &&
         QFileInfo::exists(*card.live->messagingSocketPath);
}

bool SessionsStore::rename(const SessionCard& card, const QString& name) {
  prefs_->renameFavorite(name, card.sessionId);
  if (!messagesReach(card)) return finishRename(card, name, QString());
  const SessionMessenger::Result failure = SessionMessenger::rename(*card.live, name);
  return finishRename(card, name, failure ? std::optional(failure->text()) : std::nullopt);
}

void SessionsStore::rename(const SessionCard& card, const QString& name, std::function<void(bool)> done) {
  prefs_->renameFavorite(name, card.sessionId);
  if (!messagesReach(card)) {
    const bool renamed = finishRename(card, name, QString());
    if (done) done(renamed);
    return;
  }
  const LiveSession live = *card.live;
  SocketJob::run<std::optional<QString>>(
      [live, name]() -> std::optional<QString> {
        const SessionMessenger::Result failure = SessionMessenger::rename(live, name);
        return failure ? std::optional(failure->text()) : std::nullopt;
      },
      this, [this, card, name, done = std::move(done)](std::optional<QString> failure) {
        const bool renamed = finishRename(card, name, failure);
        if (done) done(renamed);
      });
}

// `failure` none: the agent took the name; empty: no socket to ask; else the messenger's failure.
bool SessionsStore::finishRename(const SessionCard& card, const QString& name, const std::optional<QString>& failure) {
  if (!failure) {
    prefs_->setAlias(std::nullopt, card.sessionId);
    reloadLive();
    return true;
  }
  if (!failure->isEmpty())
    DebugLog::event(QStringLiteral("sessions_rename_failed"),
                    {{QStringLiteral("session"), card.sessionId}, {QStringLiteral("erro"), *failure}});
  prefs_->setAlias(name, card.sessionId);
  rebuild();
  return false;
}
