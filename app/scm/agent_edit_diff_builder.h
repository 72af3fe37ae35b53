// One agent session's file edits, read from the tail of its transcript, as pseudo-diffs: each
// replacement a hunk "@@ session edit @@" of removed then added lines under a git-style header.
// Also the files the session wrote whole without a replacement being read (write-only). The
// functions over a `RecentWork` are pure; the ones taking a session id read the transcript and
// block (any thread). Paths are compared resolved; "inside" needs a "/" after the worktree.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include "groups/edit_extractor.h"
#include "scm/diff_line.h"

namespace AgentEditDiffBuilder {

inline constexpr int kMaxChanges = 60;

struct FileEdits {
  enum class Kind { edits, writeOnly, untouched };
  Kind kind = Kind::untouched;
  QList<EditExtractor::Change> changes;  // the file's changes, in transcript order, for `edits`
  bool operator==(const FileEdits&) const = default;
};

QList<DiffLine> buildLines(const QString& relativePath, const QList<EditExtractor::Change>& changes);

FileEdits fileEdits(const EditExtractor::RecentWork& work, const QString& absolutePath);
QList<DiffFileSection> sections(const EditExtractor::RecentWork& work, const QString& worktreePath);
QStringList writeOnlyFiles(const EditExtractor::RecentWork& work, const QString& worktreePath);

// The same, reading the session's recent work (at most 60 changes, no start date) first.
EditExtractor::RecentWork readRecentWork(const QString& sessionId);
FileEdits fileEdits(const QString& sessionId, const QString& absolutePath);
QList<DiffFileSection> sections(const QString& sessionId, const QString& worktreePath);
QStringList writeOnlyFiles(const QString& sessionId, const QString& worktreePath);

}  // namespace AgentEditDiffBuilder
