// What was announced, and when: key -> time, kept for 3600 seconds in a compact JSON file whose
// values are seconds since 2001-01-01 UTC. The file is rewritten only when the memory differs
// from what it holds; a file that does not decode counts as different. Main thread only.
#pragma once

#include <QDateTime>
#include <QHash>
#include <QString>
#include <optional>

class AnnouncedMemory {
 public:
  static constexpr qint64 kRetentionSeconds = 3600;

  explicit AnnouncedMemory(QString file) : file_(std::move(file)) {}
  static QString defaultFile();

  // Reads the file, keeps the entries younger than the retention and saves.
  void load(const QDateTime& now);
  // Writes the file when the memory differs from it; write errors are ignored.
  void save();
  // Drops entries at or before `now` minus the retention.
  void prune(const QDateTime& now);

  // Announced after `cutoff`.
  bool heldAfter(const QString& key, const QDateTime& cutoff) const;
  void insert(const QString& key, const QDateTime& at) { entries_.insert(key, at.toMSecsSinceEpoch()); }

  const QHash<QString, qint64>& entries() const { return entries_; }  // ms since 1970
  const QString& file() const { return file_; }

  // The file's bytes for `entries`, and the entries of such bytes (nothing unless every value is a number).
  static QByteArray encode(const QHash<QString, qint64>& entries);
  static std::optional<QHash<QString, qint64>> decode(const QByteArray& bytes);

 private:
  QString file_;
  QHash<QString, qint64> entries_;
  std::optional<QHash<QString, qint64>> onDisk_;  // what the file holds, when it decoded
};
