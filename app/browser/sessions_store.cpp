#include "browser/sessions_store.h"

#include <QPointer>

#include "catalog/session_catalog.h"
#include "catalog/session_prefs.h"
#include "usage/usage_history_store.h"

SessionsStore::Sources SessionsStore::sourcesOf(UsageHistoryStore* history) {
  Sources sources;
  if (!history) return sources;
  QPointer<UsageHistoryStore> held(history);
  sources.loadHistory = [held] {
    if (held) held->loadIfNeeded();
  };
  sources.summaries = [held](const std::optional<QDateTime>& since, SummariesDone done) {
    if (held)
      held->summaries(since, std::move(done));
    else
      done({});
  };
  return sources;
}

SessionsStore::SessionsStore(UsageHistoryStore* history, QObject* parent)
    : SessionsStore(sourcesOf(history), parent) {}

SessionsStore::SessionsStore(Sources sources, QObject* parent)
    : QObject(parent), sources_(std::move(sources)), prefs_(sources_.prefs ? sources_.prefs : &SessionPrefs::shared()),
      liveWorker_(QStringLiteral("sessions store")) {
  ticker_.setInterval(sources_.tick);
  connect(&ticker_, &QTimer::timeout, this, &SessionsStore::tickNow);
  restore();
}

SessionsStore::~SessionsStore() = default;

QDateTime SessionsStore::now() const { return sources_.now ? sources_.now() : QDateTime::currentDateTime(); }

void SessionsStore::start() {
  if (sources_.loadHistory) sources_.loadHistory();
  if (ticker_.isActive()) return;
  tickCount_ = 0;
  ticker_.start();
  tickNow();
}

void SessionsStore::stop() { ticker_.stop(); }

void SessionsStore::tickNow() {
  if (liveInFlight_ == 0) reloadLive();
  if (tickCount_ == 0) {
    QPointer<SessionsStore> self(this);
    reloadHistory([self] {
      if (self) self->reloadPeeks();
    });
  }
  tickCount_ = (tickCount_ + 1) % kSlowEvery;
}

void SessionsStore::restore() {
  restoring_ = true;
  const SessionsChoices stored = SessionsChoices::read();
  setFilter(stored.filter);
  setRange(stored.range);
  setProject(stored.project);
  setShowHidden(stored.showHidden);
  restoring_ = false;
}

void SessionsStore::persist() {
  if (!restoring_) choices_.write();
}

void SessionsStore::setQuery(const QString& query) {
  if (query == query_) return;
  query_ = query;
  rebuild();
}

void SessionsStore::setFilter(SessionFilter filter) {
  if (filter == choices_.filter) return;
  changeChoices([filter](SessionsChoices& c) { c.filter = filter; }, true, true);
}

void SessionsStore::setProject(const std::optional<QString>& project) {
  if (project == choices_.project) return;
  changeChoices([project](SessionsChoices& c) { c.project = project; }, true, true);
}

void SessionsStore::setShowHidden(bool showHidden) {
  if (showHidden == choices_.showHidden) return;
  changeChoices([showHidden](SessionsChoices& c) { c.showHidden = showHidden; }, true, true);
}

void SessionsStore::setRange(SessionsRange range) {
  if (range == choices_.range) return;
  changeChoices([range](SessionsChoices& c) { c.range = range; }, false, false);
  reloadHistory();
}

void SessionsStore::changeChoices(const std::function<void(SessionsChoices&)>& change, bool rebuildNow,
                                  bool refreshPeeksNow) {
  change(choices_);
  persist();
  Q_EMIT choicesChanged();
  if (rebuildNow) rebuild();
  if (refreshPeeksNow && !restoring_) {
    QPointer<SessionsStore> self(this);
    QMetaObject::invokeMethod(this, [self] { if (self) self->reloadPeeks(); }, Qt::QueuedConnection);
  }
}

void SessionsStore::toggleHidden(const QString& sessionId) {
  prefs_->setHidden(!prefs_->hidden().contains(sessionId), sessionId);
  rebuild();
}

void SessionsStore::toggleFavorite(const SessionCard& card) {
  if (card.isFavorite) {
    prefs_->setFavorite(false, card.sessionId, std::nullopt);
  } else {
    FavoriteInfo info;
    info.sessionId = card.sessionId;
    info.name = card.displayName();
    info.cwd = card.cwd();
    info.savedAt = now();
    prefs_->setFavorite(true, card.sessionId, info);
  }
  rebuild();
}

void SessionsStore::rebuild() {
  SessionCatalog::Query query;
  query.filter = choices_.filter;
  query.text = query_.trimmed().toLower();
  query.project = choices_.project;
  // In UTC, as the cards' times are: a local-time bound would be converted through the time zone
  // at each of the hundreds of comparisons.
  query.autoHideBefore = now().toUTC().addSecs(-kAutoHideSeconds);
  query.showHidden = choices_.showHidden;
  QHash<QString, TranscriptMessage> lastMessages;
  for (auto it = peeks_.cbegin(); it != peeks_.cend(); ++it)
    if (!it.value().isEmpty()) lastMessages.insert(it.key(), it.value().last());
  SessionCatalog::Result result = SessionCatalog::build(live_, summaries_, *prefs_, query, lastMessages);
  ++rebuilds_;
  cards_ = std::move(result.cards);
  Q_EMIT cardsChanged();
  if (result.hiddenCount != hiddenCount_) {
    hiddenCount_ = result.hiddenCount;
    Q_EMIT hiddenCountChanged();
  }
  if (result.projects != projects_) {
    projects_ = std::move(result.projects);
    Q_EMIT projectsChanged();
  }
  clearVanishedProject();
}

void SessionsStore::clearVanishedProject() {
  if (!historyApplied_ || !choices_.project || projects_.contains(*choices_.project)) return;
  setProject(std::nullopt);
}

void SessionsStore::setLoadingHistory(bool loading) {
  if (loading == loadingHistory_) return;
  loadingHistory_ = loading;
  Q_EMIT loadingHistoryChanged();
}
