// The Tendrel cost recorder's files under ~/.ambrel/tendrel (0700): the monthly record files
// "<year>-<month>.jsonl" (months in UTC), appended to and never rewritten, and the "last-recorded"
// marker (the time and turn ids up to which turns were written), pruned after 120 days. One
// thread uses it at a time.
#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

#include "transcripts/usage_turn.h"

class TendrelRecorder {
 public:
  static constexpr qint64 kRecordLifetimeSeconds = 10'368'000;  // 120 days

  struct Marker {
    QDateTime at;
    QStringList ids;
    bool operator==(const Marker&) const = default;
  };

  // `folder` empty: ~/.ambrel/tendrel.
  explicit TendrelRecorder(QString folder = {});

  QString folder() const { return folder_; }
  QString markerPath() const;
  const std::optional<Marker>& marker() const { return marker_; }

  // Only the first call reads "last-recorded": a JSON {at, ids}, else a plain number of seconds
  // since 1970 (ids empty); a missing or unreadable file leaves no marker.
  void loadMarker();
  // Sets the marker and writes it atomically; a write error is ignored.
  void saveMarker(const Marker& marker);
  // Appends the records of the turns not recorded yet, month file by month file in time order,
  // and moves the marker past the last turn written: a file that cannot be written stops the
  // pass, and its turns and the later ones go out next time. Returns the turns written.
  int record(const QList<UsageTurn>& turns);
  // "%04d-%02d.jsonl" of the date's year and month in UTC.
  static QString fileName(const QDateTime& at);
  // The turns the last record() call was offered.
  qint64 lastOffered() const { return lastOffered_; }
  // Deletes the ".jsonl" record files last modified more than 120 days before `now`.
  void prune(const QDateTime& now);

 private:
  QString folder_;
  bool loaded_ = false;
  std::optional<Marker> marker_;
  qint64 lastOffered_ = 0;
};
