// Resolved folders for one build of navigator rows, or kept by an owner across builds until what
// it resolved may have changed (it calls `clear`): each distinct path is resolved once (resolving
// touches the file system). Two folders are one when their resolved texts are equal; a missing
// folder keeps its unresolved rest, so a gone worktree's stored path still matches its row. Main
// thread only, like the rows.
#pragma once

#include <QHash>
#include <QString>

class ResolvedPaths {
 public:
  // The resolved text, by value: a later insertion may move the stored texts.
  QString of(const QString& path);
  void clear() { resolved_.clear(); }

 private:
  QHash<QString, QString> resolved_;
};
