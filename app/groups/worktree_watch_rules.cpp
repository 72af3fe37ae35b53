#include "groups/worktree_watch_rules.h"

#include <QRegularExpression>

#include "groups/file_noise.h"

namespace WorktreeWatchRules {

bool skipsDirectoryName(const QString& name) { return name != u".git" && FileNoise::directories().contains(name); }

bool skipsBelowRoot(const QString& relativePath) {
  static const QRegularExpression bulk(QStringLiteral("^\\.git/(modules/[^/]+/(modules/[^/]+/)*)?(objects|lfs)$"));
  return bulk.match(relativePath).hasMatch();
}

}  // namespace WorktreeWatchRules
