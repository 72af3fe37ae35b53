#include "scm/agent_edit_diff_builder.h"

#include <QMap>
#include <QSet>
#include <algorithm>

#include "kit/paths.h"

namespace AgentEditDiffBuilder {

namespace {

// The relative path of a transcript path inside the resolved worktree; none for the worktree
// itself and for anything outside it.
std::optional<QString> insideWorktree(const QString& file, const QString& resolvedWorktree) {
  const auto inside = Paths::relativeInside(Paths::canonical(file), resolvedWorktree);
  if (!inside || inside->isEmpty()) return std::nullopt;
  return inside;
}

void appendPieces(QList<DiffLine>& lines, const QString& text, QChar marker, DiffLine::Kind kind) {
  for (const QString& piece : text.split(QLatin1Char('\n')))
    lines.append(DiffLine{lines.size(), marker + piece, kind});
}

}  // namespace

QList<DiffLine> buildLines(const QString& relativePath, const QList<EditExtractor::Change>& changes) {
  QList<DiffLine> lines;
  if (changes.isEmpty()) return lines;
  lines.append(DiffLine{0, QStringLiteral("diff --git a/") + relativePath + QStringLiteral(" b/") + relativePath,
                        DiffLine::Kind::header});
  for (const EditExtractor::Change& change : changes) {
    lines.append(DiffLine{lines.size(), QStringLiteral("@@ session edit @@"), DiffLine::Kind::header});
    appendPieces(lines, change.old, QLatin1Char('-'), DiffLine::Kind::remove);
    appendPieces(lines, change.replacement, QLatin1Char('+'), DiffLine::Kind::add);
  }
  return lines;
}

FileEdits fileEdits(const EditExtractor::RecentWork& work, const QString& absolutePath) {
  const QString target = Paths::canonical(absolutePath);
  FileEdits result;
  for (const EditExtractor::Change& change : work.changes)
    if (Paths::canonical(change.file) == target) result.changes.append(change);
  if (!result.changes.isEmpty()) {
    result.kind = FileEdits::Kind::edits;
    return result;
  }
  const bool named = std::any_of(work.files.cbegin(), work.files.cend(),
                                 [&](const QString& file) { return Paths::canonical(file) == target; });
  result.kind = named ? FileEdits::Kind::writeOnly : FileEdits::Kind::untouched;
  return result;
}

QList<DiffFileSection> sections(const EditExtractor::RecentWork& work, const QString& worktreePath) {
  const QString root = Paths::canonical(worktreePath);
  QMap<QString, QList<EditExtractor::Change>> byPath;  // QMap: ascending by code point
  for (const EditExtractor::Change& change : work.changes)
    if (const auto relative = insideWorktree(change.file, root)) byPath[*relative].append(change);
  QList<DiffFileSection> result;
  for (auto it = byPath.cbegin(); it != byPath.cend(); ++it) {
    QList<DiffLine> lines = buildLines(it.key(), it.value());
    if (!lines.isEmpty()) result.append(DiffFileSection{it.key(), it.key(), std::move(lines)});
  }
  return result;
}

QStringList writeOnlyFiles(const EditExtractor::RecentWork& work, const QString& worktreePath) {
  const QString root = Paths::canonical(worktreePath);
  QSet<QString> edited;
  for (const EditExtractor::Change& change : work.changes)
    if (const auto relative = insideWorktree(change.file, root)) edited.insert(*relative);
  QStringList kept;
  for (const QString& file : work.files) {
    const auto relative = insideWorktree(file, root);
    if (relative && !edited.contains(*relative) && !kept.contains(*relative)) kept.append(*relative);
  }
  std::sort(kept.begin(), kept.end());
  return kept;
}

EditExtractor::RecentWork readRecentWork(const QString& sessionId) {
  return EditExtractor::recentWork(sessionId, std::nullopt, kMaxChanges);
}

FileEdits fileEdits(const QString& sessionId, const QString& absolutePath) {
  return fileEdits(readRecentWork(sessionId), absolutePath);
}

QList<DiffFileSection> sections(const QString& sessionId, const QString& worktreePath) {
  return sections(readRecentWork(sessionId), worktreePath);
}

QStringList writeOnlyFiles(const QString& sessionId, const QString& worktreePath) {
  return writeOnlyFiles(readRecentWork(sessionId), worktreePath);
}

}  // namespace AgentEditDiffBuilder
