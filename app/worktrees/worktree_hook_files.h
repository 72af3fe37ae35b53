// The files a repository's hook script runs, so that an approval covers their bytes too: a
// script that calls scripts/archive.sh is approved with that file as it was, and asks again once
// the file changes.
#pragma once

#include <QString>
#include <QStringList>

namespace WorktreeHookFiles {

// The words of `script` that name, once $AMBREL_ROOT_PATH and $AMBREL_WORKTREE_PATH are read as
// the repository's root and a relative path is taken from there, a regular file inside the
// repository at `mainRoot`: their paths relative to it, sorted, each once.
QStringList covered(const QString& script, const QString& mainRoot);

// Lowercase hex SHA-256 of the exact text and, in order, each covered file's path and bytes; the
// digest of the text alone when it covers no file.
QString digest(const QString& script, const QString& mainRoot, const QStringList& files);

}  // namespace WorktreeHookFiles
