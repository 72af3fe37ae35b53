// Turns the unified diff text of git's diff command into classified lines, by line prefix alone,
// and a diff of several files into one section per file. Stateless, any thread. A text of more
// than `GitWorktrees::kDiffCharacterLimit` user-perceived characters gives nothing.
#pragma once

#include <QList>
#include <QString>
#include <QStringView>
#include <optional>

#include "scm/diff_line.h"

namespace UnifiedDiffParser {

QList<DiffLine> parse(const QString& text);
QList<DiffFileSection> splitIntoFiles(const QString& text);
// The same, telling a text over the limit (none) from an empty one: the viewers' size test is
// this one count of the characters.
std::optional<QList<DiffLine>> parseWithinLimit(const QString& text);
std::optional<QList<DiffFileSection>> splitIntoFilesWithinLimit(const QString& text);
// The path one file's piece names in its header lines (before the first "@@"): "rename to" or
// "copy to", else "+++ b/…", else "--- a/…", else a "diff --git" line whose halves name one path.
std::optional<QString> sectionPath(QStringView piece);

}  // namespace UnifiedDiffParser
