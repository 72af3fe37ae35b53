// The file changes one agent session recorded in the tail of its transcript: the Edit, MultiEdit
// and Write tool uses of its last 4 MiB. Blocking; keeps no state, safe from any thread.
#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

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
  QStringList files;      // every file named, once, in the order of first appearance
};

// The session's transcript found by its id; one change per Edit, MultiEdit and Write use that
// names a file, stamped at or after `since` when given. Nothing found or readable: both empty.
RecentWork recentWork(const QString& sessionId, const std::optional<QDateTime>& since, int maxChanges);

}  // namespace EditExtractor
