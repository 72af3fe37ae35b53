#include "scm/git_file_status.h"

std::optional<QChar> GitFileStatus::badge() const {
  if (index == QLatin1Char('?') && workTree == QLatin1Char('?')) return QLatin1Char('U');
  if (workTree != QLatin1Char(' ')) return workTree;
  if (index != QLatin1Char(' ')) return index;
  return std::nullopt;
}

SourceControlArea GitFileStatus::area() const {
  if (index == QLatin1Char('?') && workTree == QLatin1Char('?')) return SourceControlArea::untracked;
  if (index == QLatin1Char(' ')) return SourceControlArea::changes;
  return SourceControlArea::staged;
}

bool GitFileStatus::isUnmerged() const {
  const QChar u = QLatin1Char('U');
  if (index == u || workTree == u) return true;
  return (index == QLatin1Char('A') && workTree == QLatin1Char('A')) ||
         (index == QLatin1Char('D') && workTree == QLatin1Char('D'));
}

bool GitFileStatus::isRename() const {
  return (index == QLatin1Char('R') || workTree == QLatin1Char('R')) && !originalPath.isEmpty();
}

size_t qHash(const GitFileStatus& status, size_t seed) {
  return qHashMulti(seed, status.relativePath, status.index, status.workTree, status.originalPath);
}

GitStatusMap::GitStatusMap(QList<GitFileStatus> statuses) {
  statuses_.reserve(statuses.size());
  indexByPath_.reserve(statuses.size());
  // Porcelain output names each path once; should a path come twice, the first record stays.
  for (GitFileStatus& status : statuses) {
    if (indexByPath_.contains(status.relativePath)) continue;
    indexByPath_.insert(status.relativePath, statuses_.size());
    statuses_.append(std::move(status));
  }
}

const GitFileStatus* GitStatusMap::find(const QString& relativePath) const {
  const auto it = indexByPath_.constFind(relativePath);
  return it == indexByPath_.cend() ? nullptr : &statuses_[*it];
}
