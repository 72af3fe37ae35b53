// The one file-conflict detector. On every pass of the session-query server it keeps the file
// activity monitor on the live sessions' folders, joins what the transcripts say each session
// touched with the writes seen in the folders, publishes the files that two or more sessions
// wrote (unless their edits lie in separate regions), announces new ones, and schedules a
// contract scan. Main thread only; the contract scan runs on a thread of its own.
#pragma once

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <thread>

#include "catalog/session_summary.h"
#include "groups/announced_memory.h"
#include "groups/conflict_state.h"
#include "groups/contract_watch.h"
#include "live/live_session.h"

class FileActivityMonitor;
class ConflictRegionCache;
class WorkGroupStore;

class ConflictDetector : public QObject, public ConflictState {
  Q_OBJECT
 public:
  static constexpr qint64 kActiveSeconds = 900;
  static constexpr qint64 kRepeatSeconds = 3600;

  struct Options {
    std::function<QDateTime()> now;         // the wall clock when empty
    std::optional<QString> announcedFile;   // ~/.ambrel/conflict-announced.json when absent
    ContractWatch::Search search;           // the contract scan's reference search
    int maxWatchedDirectories = 16384;
  };

  ConflictDetector();
  explicit ConflictDetector(Options options, QObject* parent = nullptr);
  ~ConflictDetector() override;
  static ConflictDetector& shared();

  using ConflictState::conflicts;
  const QSet<QString>& pendentes() const { return pendentes_; }
  bool contractScanRunning() const { return contractRunning_; }

  // One pass with the server's live sessions and summaries.
  void refresh(const QList<LiveSession>& live, const QList<SessionSummary>& summaries);
  // The participants' edits lie in separate parts of the file: every region of one is at least
  // three untouched lines away from every region of the other. Reads the file and transcripts.
  static bool regionsAreDisjoint(const FileConflict& conflict);

  // The current conflicts not announced within the hour before `now`, marked as announced.
  QList<FileConflict> takeUnannounced(const QDateTime& now);
  // Marks every current conflict as announced at `now` (before the alert feed is cleared).
  void acknowledgeCurrentConflicts(const QDateTime& now);
  // "path|s1,s2": the file and its participants' ids, sorted.
  static QString conflictKey(const FileConflict& conflict);
  // The session's name when it has one, else "#" and the first 8 characters of its id.
  static QString shortLabel(const LiveSession& session);

  // Records one file-conflict alert (the composition root points it at the alert feed).
  std::function<void(const QString& message)> onFileConflictAlert;
  // The user's work groups, whose event logs record the conflicts and broken contracts of their
  // members (the composition root sets them; none, and nothing is recorded in a group).
  void setWorkGroups(WorkGroupStore* groups) { groups_ = groups; }

  FileActivityMonitor& monitor() { return *monitor_; }
  const AnnouncedMemory& announced() const { return announced_; }

 Q_SIGNALS:
  void refreshed();
  void contractBreaksChanged();
  // A contract scan's result was applied.
  void contractScanApplied();

 private:
  WorkGroupStore* groups_ = nullptr;
  QDateTime now() const;
  QList<FileConflict> candidates(const QList<LiveSession>& live, const QList<SessionSummary>& summaries,
                                 QList<LiveSession>& ativas);
  void announce(const QList<LiveSession>& live);
  void registrarNoGrupo(const FileConflict& conflict, const QHash<QString, LiveSession>& byId);
  void recordInAlertCenter(const FileConflict& conflict, const QHash<QString, LiveSession>& byId);
  void agendarContratos(const QList<LiveSession>& live, const QList<LiveSession>& ativas);
  void aplicarContratos(const QList<ContractBreak>& breaks, const QList<LiveSession>& live,
                        const QList<LiveSession>& ativas);
  void anunciarContratos(const QList<ContractBreak>& breaks, const QHash<QString, LiveSession>& byId,
                         const QList<LiveSession>& ativas);

  Options options_;
  QStringList ownerFolders_;                // the folders ownersOf_ was found for, in order
  QHash<QString, QList<int>> ownersOf_;     // written path -> indexes of its owners in those folders
  QSet<QString> pendentes_;
  bool contractRunning_ = false;
  std::thread contractThread_;
  std::unique_ptr<FileActivityMonitor> monitor_;
  std::unique_ptr<ConflictRegionCache> regions_;
  AnnouncedMemory announced_;
};
