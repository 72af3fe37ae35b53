// The activity log on disk: one append-only JSON Lines file per calendar month ("2026-03.jsonl")
// in the activity folder, by default ~/.ambrel/activity. Month files are only appended to or
// deleted whole. Nothing here reports an error: a batch that cannot be written is lost, and a
// file or line that cannot be read is skipped.
//
// Not thread-safe: the recorder runs every operation on its own thread, one at a time.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

#include "report/activity_event.h"
#include "report/activity_events.h"

class ActivityLog {
 public:
  // 120 days; prune widens it to whole months.
  static constexpr double kRetentionSeconds = 10'368'000;
  // A longer line is no record; readers skip it without holding it in memory.
  static constexpr qsizetype kMaxLineBytes = 1 << 20;

  // Nothing is created on disk until a batch is written.
  explicit ActivityLog(const QString& directory = defaultDirectory());
  // ~/.ambrel/activity
  static QString defaultDirectory();
  const QString& directory() const { return directory_; }

  // "%04d-%02d" of the moment's year and month in the time zone current now; empty for a moment
  // that no calendar date holds.
  static QString monthKey(double moment);

  // Appends each record to the file of its month (of `at`, else of `from`), one write per month
  // touched. A record that cannot be written (no moment, a date that is no finite number) is left
  // out; a month whose file cannot be opened or written loses its records.
  void append(const QList<ActivityEvent>& records) const;
  // The records of the month files overlapping the range, in file and line order: a record with
  // `from` and `to` when that span overlaps the range, else one whose `at` lies in it (both ends
  // included). Files are read in bounded chunks; the records are held compactly.
  ActivityEvents events(double since, double until) const;
  // Every "*.jsonl" file of the folder, sorted by name.
  QStringList allFiles() const;
  // The month files whose key lies between the month keys of `a` and `b`, both included.
  QStringList files(double a, double b) const;
  // The last moment the newest file vouches for: the `to`, else the `at`, of its last record that
  // reads and has either. The file is read backwards from its end.
  std::optional<double> lastAnchorOnDisk() const;
  // The records of the newest files, back to the newest one that holds a gap: the newest file first,
  // each in line order. A gap closes every phase open before it, so these tell which phases the
  // whole log leaves open.
  ActivityEvents recordsSinceNewestGap() const;
  // Deletes the files whose key sorts before the month of `now` minus the retention.
  void prune(double now) const;

 private:
  QString fileForMonth(const QString& key) const;

  QString directory_;
};
