// Reads `git status --porcelain -z` (version 1): records end at NUL, each "XY path"; a rename or
// copy is followed by one more field, its original path, kept as the record's `originalPath`. Names are
// taken as bytes (NativeName) and never unquoted, cut or trimmed. Stateless, any thread.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

#include "scm/git_file_status.h"

namespace GitFileStatusParser {

// One record per complete entry, in git's order; malformed or truncated entries are skipped.
QList<GitFileStatus> parse(const QByteArray& output, const std::optional<QString>& worktreeRoot);
GitStatusMap map(QList<GitFileStatus> statuses);

}  // namespace GitFileStatusParser
