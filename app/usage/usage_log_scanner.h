// Reads every transcript under ~/.claude/projects incrementally into priced turns, one per message
// identity across all files (a repeated identity merges into the turn its first copy made), and
// keeps what the session summaries need: titles, slugs, files touched, MCP result sizes and the
// moments the agent reported a usage limit. Everything is in memory. Not thread-safe: one thread
// uses it at a time (UsageScannerQueue gives it its own).
#pragma once

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QMap>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "catalog/session_summary.h"
#include "tendrel/tendrel_context.h"
#include "usage/project_labels.h"
#include "usage/usage_aggregates.h"
#include "usage/usage_file_scan.h"
#include "usage/usage_identity_index.h"
#include "usage/usage_turn_record.h"

class UsageFileParser;

class UsageLogScanner {
 public:
  static constexpr qint64 kMaxTurns = 200'000;
  static constexpr qint64 kMaxAgeSeconds = 7'776'000;  // 90 days
  static constexpr int kWindowsLimit = 4;

  struct Options {
    QString projectsRoot;  // empty: ~/.claude/projects
    QString home;          // empty: the user's home folder (the project labels' upper bound)
    int readThreads = 0;   // 0: one per core, at most 16; 1: serial
    qint64 parallelMinBytes = qint64(16) << 20;  // less to read than this is read serially
    qint64 readAheadBytes = qint64(128) << 20;   // how far reads may run ahead of the merge
    qint64 pieceBytes = qint64(8) << 20;         // a file is read in pieces of about this size
    qint64 maxTurns = kMaxTurns;                 // the newest turns kept
    std::function<QDateTime()> now;  // empty: the clock
  };

  // What the last scan did, for progress and the incremental-read checks.
  struct ScanStats {
    qint64 filesSeen = 0;
    qint64 filesRead = 0;
    qint64 bytesRead = 0;
    qint64 usageLines = 0;
    bool enumerated = false;
    double listMs = 0;       // enumerating the projects folder
    double readMs = 0;       // reading and merging the changed files
    double aggregateMs = 0;
  };

  UsageLogScanner();
  explicit UsageLogScanner(Options options);
  ~UsageLogScanner();
  UsageLogScanner(const UsageLogScanner&) = delete;
  UsageLogScanner& operator=(const UsageLogScanner&) = delete;

  // Reads what is new, keeps the turns sorted and pruned, and aggregates with a limit of 4.
  UsageAggregates scan(const std::optional<QDateTime>& since);
  // The turns from the first one at or after `since` on, in ascending time.
  QList<UsageTurn> recentTurns(const QDateTime& since) const;
  UsageAggregates aggregates(const std::optional<QDateTime>& since, int windowsLimit);
  QList<SessionSummary> summaries(const std::optional<QDateTime>& since);
  TendrelContext::Profiles contextProfiles() const;
  QString label(const QString& projectPath);

  const std::vector<UsageTurnRecord>& turns() const { return turns_; }
  QList<QDateTime> ceilingHits() const;
  const QHash<QString, QString>& titles() const { return titles_; }
  const QHash<QString, QString>& names() const { return names_; }
  const QHash<QString, QString>& slugs() const { return slugs_; }
  const QHash<QString, qint64>& mcpResultChars() const { return mcpResultChars_; }
  const QHash<QString, QMap<QString, qint64>>& filesTouched() const { return filesTouched_; }
  const QHash<QString, QString>& pendingMcp() const { return pendingMcp_; }
  const ScanStats& lastScan() const { return lastScan_; }

  // The session that owns a transcript: the parent of a "subagents" folder, else the file's name.
  static QString owningSession(const QString& path);

 private:
  struct FileMeta {
    qint64 size = 0;
    qint64 mtimeNs = 0;
    quint64 device = 0;
    quint64 inode = 0;
    bool operator==(const FileMeta&) const = default;
  };
  struct Job;

  QDateTime now() const;
  bool enumerate(std::vector<Job>& jobs);
  void readJobs(std::vector<Job>& jobs);
  void applyJob(Job& job, UsageFileScan& scan);
  UsageFileScan joinPieces(const Job& job, std::vector<UsageFileScan>& pieces);
  void forget(const QString& path);
  void mergeTurn(UsageFileScan::Turn& fresh);
  void absorb(UsageTurnRecord& kept, const UsageFileScan::Turn& copy);
  void settle(const QString& path, UsageFileScan::Result& result);
  void pend(const QString& id, const QString& session);
  // False when no candidate id of the result was ever pending (true may be wrong).
  bool mayBePending(const UsageFileScan::Result& result) const;
  UsageTurnRecord* findTurn(qint64 atMs, quint64 serial);
  void finishTurns();
  void pruneTurnsIfNeeded();
  std::size_t firstAtOrAfter(qint64 ms) const;
  std::vector<qint64> ceilingMoments() const;

  Options options_;
  ScanStats lastScan_;
  std::unique_ptr<UsageFileParser> parser_;  // decodes skimmed lines on the merging thread
  std::vector<UsageTurnRecord> turns_;    // ascending (atMs, serial)
  std::vector<UsageTurnRecord> fresh_;    // turns of the scan in progress, in reading order
  quint64 firstFreshSerial_ = 0;
  quint64 nextSerial_ = 0;
  UsageIdentityIndex identities_;  // message identity -> its turn
  QHash<QString, qint64> offsets_;
  QHash<QString, FileMeta> fileMeta_;
  QHash<QString, QString> titles_;
  QHash<QString, QString> names_;  // the last name each session's agent ran under
  QHash<QString, QString> slugs_;
  QHash<QString, QString> pendingMcp_;  // tool-use id -> session id
  // One bit per hash of every id that was ever pending: 128 KiB, so a look-up stays in the cache.
  static constexpr std::size_t kEverPendingWords = std::size_t(1) << 14;
  std::vector<quint64> everPending_;
  QHash<QString, qint64> mcpResultChars_;
  QHash<QString, QMap<QString, qint64>> filesTouched_;
  QMap<qint64, QString> ceilingHits_;  // moment (ms) -> the file that reported it first
  ProjectLabels labels_;
};
