#include "groups/worktree_watch_rules.h"

#include <QRegularExpression>

#include "groups/file_noise.h"

namespace WorktreeWatchRules {

bool skipsDirectoryName(const QString& name) { return name != u".git" && FileNoise::directories().contains(name); }

bool skipsBelowRoot(const QString& relativePath) {
  static const QRegularExpression bulk(QStringLiteral("^\\.git/(modules/[^/]+/(modules/[^/]+/)*)?(objects|lfs)$"));
  return bulk.match(relativePath).hasMatch();
}

RecursiveWatcher::Options watchOptions(int maxDirectories, int latencyMs) {
  RecursiveWatcher::Options options;
  options.maxDirectories = maxDirectories;
  options.latencyMs = latencyMs;
  options.events = RecursiveWatcher::Events::itemChanges;
  options.skipDirectory = &skipsDirectoryName;
  options.skipBelowRoot = &skipsBelowRoot;
  return options;
}

}  // namespace WorktreeWatchRules
