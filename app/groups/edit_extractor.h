// The file edits an agent session made with its Edit, MultiEdit and Write tools, read from the
// last 4 MiB of its transcript. Blocking; keeps no state, safe from any thread.
#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

class TranscriptEdits;

namespace EditExtractor {

inline constexpr qint64 kTailBytes = 4 * 1024 * 1024;

struct Change {
  QString file;  // the tool use's file_path, as the agent wrote it
  QString old;
  QString replacement;
  bool operator==(const Change&) const = default;
};

struct RecentWork {
  QList<Change> changes;  // oldest first, at most the requested number, the latest ones
  QStringList files;      // every file edited or written whole, once, in the order of first appearance
  bool operator==(const RecentWork&) const = default;
};

// The session's transcript found by its id; the changes of records stamped at or after `since`
// when given. Nothing found or readable: both empty.
RecentWork recentWork(const QString& sessionId, const std::optional<QDateTime>& since, int maxChanges);
RecentWork recentWork(const TranscriptEdits& edits, const std::optional<QDateTime>& since, int maxChanges);

// The texts the session inserted into `filePath`, in transcript order; nothing when it wrote the
// file whole, inserted nothing into it, or has no readable transcript.
std::optional<QStringList> inserted(const QString& sessionId, const QString& filePath);
std::optional<QStringList> inserted(const TranscriptEdits& edits, const QString& filePath);

// The record's "timestamp" (internet date-time, with or without a fraction), else nothing.
std::optional<QDateTime> timestamp(const QJsonObject& record);

}  // namespace EditExtractor
