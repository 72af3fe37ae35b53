#include "usage/project_labels.h"

#include <QDir>
#include <QFileInfo>

#include "worktrees/repo_queries.h"

namespace {

QString lastComponent(const QString& path) {
  QString p = path;
  while (p.size() > 1 && p.endsWith(QLatin1Char('/'))) p.chop(1);
  return p.mid(p.lastIndexOf(QLatin1Char('/')) + 1);
}

}  // namespace

ProjectLabels::ProjectLabels(QString home) : home_(QDir::cleanPath(std::move(home))) {}

QString ProjectLabels::label(const QString& projectPath) {
  auto it = cache_.constFind(projectPath);
  if (it != cache_.constEnd()) return *it;
  const QString label = compute(projectPath);
  cache_.insert(projectPath, label);
  return label;
}

QString ProjectLabels::compute(const QString& projectPath) const {
  if (const auto mainRoot = GitWorktrees::mainRootFromGitFile(projectPath)) {
    const QString name = lastComponent(*mainRoot);
    if (!name.isEmpty()) return name;
  }
  QString folder = QDir::cleanPath(projectPath);
  QString root;
  while (folder.size() > home_.size()) {
    if (QFileInfo::exists(folder + QStringLiteral("/.git"))) {
      // A folder inside a linked worktree belongs to the worktree's main repository.
      root = GitWorktrees::mainRootFromGitFile(folder).value_or(folder);
      break;
    }
    const QString parent = QFileInfo(folder).path();
    if (parent == folder) break;
    folder = parent;
  }
  const QString name = lastComponent(root.isEmpty() ? projectPath : root);
  return name.isEmpty() ? projectPath : name;
}
