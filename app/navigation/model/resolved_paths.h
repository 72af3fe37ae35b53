// Resolved folders for one build of navigator rows: each distinct path is resolved once per
// build (resolving touches the file system) and nothing is kept between builds. Two folders are
// one when their resolved texts are equal; a missing folder keeps its unresolved rest, so a gone
// worktree's stored path still matches its row.
#pragma once

#include <QHash>
#include <QString>

class ResolvedPaths {
 public:
  const QString& of(const QString& path);

 private:
  QHash<QString, QString> resolved_;
};
