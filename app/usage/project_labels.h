// Display labels of project folders: the folder name of the git repository that holds the folder
// (its main repository for a linked worktree), else the folder's own name. Cached per path for the
// owner's lifetime, so the file system is asked once per folder.
#pragma once

#include <QHash>
#include <QString>

class ProjectLabels {
 public:
  // `home`: folders at or above it are never taken as a repository root.
  explicit ProjectLabels(QString home);

  QString label(const QString& projectPath);

 private:
  QString compute(const QString& projectPath) const;

  QString home_;
  QHash<QString, QString> cache_;
};
