// The state behind the sessions browser: the session cards (live agent sessions merged with past
// ones from the usage history and the user's preferences, through SessionCatalog::build), the
// browser's remembered choices, the last transcript messages of the top cards ("peeks"), the
// agent sockets that have no session file yet, and renaming.
//
// While started, a 2 s ticker reloads the live sessions (on the store's own worker; a tick due
// while one runs is skipped) and, on its first tick and every fifteenth, the past sessions and the
// peeks. Each kind of reload carries a generation: only the newest of its kind is applied, so a
// range switched back and forth ends with the last range's sessions. A live result equal to the
// last one rebuilds nothing. A remembered project filters the cards until the first history
// reload has been applied; from then on a project that is no longer offered is cleared.
//
// Main thread only; results come back on it and are dropped once the store is gone.
#pragma once

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QSet>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <chrono>
#include <functional>
#include <optional>

#include "browser/sessions_choices.h"
#include "catalog/cc_transcript_reader.h"
#include "catalog/session_card.h"
#include "catalog/session_filter.h"
#include "catalog/session_summary.h"
#include "catalog/transcript_message.h"
#include "live/live_session.h"
#include "usage/serial_worker.h"

class SessionPrefs;
class UsageHistoryStore;

class SessionsStore : public QObject {
  Q_OBJECT
 public:
  using SummariesDone = std::function<void(QList<SessionSummary>)>;
  // The usage history's summaries since a start (none: all time); `done` runs on the main thread.
  using Summaries = std::function<void(const std::optional<QDateTime>& since, SummariesDone done)>;

  struct Sources {
    std::function<void()> loadHistory;  // asks the history to load once; none: nothing
    Summaries summaries;                // none: no past sessions
    std::function<QDateTime()> now;     // none: the current time
    SessionPrefs* prefs = nullptr;      // none: SessionPrefs::shared()
    std::chrono::milliseconds tick{2000};
  };

  static constexpr int kPeekBudget = 60;
  static constexpr int kPeekCacheCap = 200;
  static constexpr int kPeekMessages = 8;
  static constexpr int kSlowEvery = 15;
  static constexpr qint64 kAutoHideSeconds = 604'800;

  // The sources of the app's usage history.
  static Sources sourcesOf(UsageHistoryStore* history);
  explicit SessionsStore(UsageHistoryStore* history, QObject* parent = nullptr);
  explicit SessionsStore(Sources sources, QObject* parent = nullptr);
  ~SessionsStore() override;

  const QList<SessionCard>& cards() const { return cards_; }
  int hiddenCount() const { return hiddenCount_; }
  const QList<PendingSession>& pending() const { return pending_; }
  bool loadingHistory() const { return loadingHistory_; }
  const QStringList& projects() const { return projects_; }
  const QHash<QString, QList<TranscriptMessage>>& peeks() const { return peeks_; }
  const QString& query() const { return query_; }
  SessionFilter filter() const { return choices_.filter; }
  SessionsRange range() const { return choices_.range; }
  const std::optional<QString>& project() const { return choices_.project; }
  bool showHidden() const { return choices_.showHidden; }
  SessionPrefs& prefs() const { return *prefs_; }
  // The ticker runs; some reload is under way.
  bool ticking() const { return ticker_.isActive(); }
  bool busy() const { return liveInFlight_ + historyInFlight_ + peeksInFlight_ > 0; }
  bool reloadingLive() const { return liveInFlight_ > 0; }
  // How many times the cards were computed (a measure for tests and benchmarks).
  int rebuilds() const { return rebuilds_; }

  void setQuery(const QString& query);
  void setFilter(SessionFilter filter);
  void setRange(SessionsRange range);
  void setProject(const std::optional<QString>& project);
  void setShowHidden(bool showHidden);

  void start();
  void stop();
  void toggleHidden(const QString& sessionId);
  void toggleFavorite(const SessionCard& card);
  // True: the running agent took the name; false: it was kept as a local alias.
  bool rename(const SessionCard& card, const QString& name);
  // The same, with the socket write on a worker: `done` hears the result on the main thread, and
  // not once the store is gone.
  void rename(const SessionCard& card, const QString& name, std::function<void(bool renamed)> done);

  // One tick's work at once, as the ticker does it (tests and benchmarks drive it).
  void tickNow();

  // The peeks to drop when there are more than `cap`: never one of `currentIds`, oldest last
  // message first (no message counts as the most distant past), until `cap` remain or none can go.
  static QStringList peeksToPrune(const QHash<QString, QList<TranscriptMessage>>& peeks,
                                  const QSet<QString>& currentIds, int cap);

 Q_SIGNALS:
  void cardsChanged();
  void hiddenCountChanged();
  void pendingChanged();
  void loadingHistoryChanged();
  void projectsChanged();
  void peeksChanged();
  void choicesChanged();

 private:
  struct LiveLoad {
    QList<LiveSession> live;
    QList<PendingSession> pending;
  };

  QDateTime now() const;
  void restore();
  void persist();
  void changeChoices(const std::function<void(SessionsChoices&)>& change, bool rebuildNow, bool refreshPeeksNow);
  void rebuild();
  void clearVanishedProject();
  void reloadLive();
  void applyLive(quint64 generation, LiveLoad load);
  void reloadHistory(std::function<void()> then = {});
  void applyHistory(quint64 generation, QList<SessionSummary> summaries);
  void reloadPeeks();
  void applyPeeks(quint64 generation, QList<CCTranscriptReader::PeekResult> results);
  void prunePeeks();
  void setLoadingHistory(bool loading);
  static bool messagesReach(const SessionCard& card);
  bool finishRename(const SessionCard& card, const QString& name, const std::optional<QString>& failure);

  Sources sources_;
  SessionPrefs* prefs_;
  QList<SessionCard> cards_;
  int hiddenCount_ = 0;
  QList<PendingSession> pending_;
  bool loadingHistory_ = false;
  QStringList projects_;
  QString query_;
  SessionsChoices choices_;
  QHash<QString, QList<TranscriptMessage>> peeks_;
  QHash<QString, QDateTime> peekStamps_;
  QList<LiveSession> live_;
  QList<SessionSummary> summaries_;
  bool restoring_ = false;
  bool historyApplied_ = false;
  QTimer ticker_;
  int tickCount_ = 0;
  quint64 liveGeneration_ = 0;
  quint64 historyGeneration_ = 0;
  quint64 peekGeneration_ = 0;
  int liveInFlight_ = 0;
  int historyInFlight_ = 0;
  int peeksInFlight_ = 0;
  int rebuilds_ = 0;
  CCTranscriptReader reader_;
  SerialWorker liveWorker_;
};
