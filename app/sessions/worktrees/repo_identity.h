// The repository identity of a folder, the same for a main checkout and all its linked worktrees.
// This first form knows no repositories yet: every folder is its own identity, its path with
// symbolic links resolved, until the identity probe and its cache come. Main thread only.
#pragma once

#include <QObject>
#include <QString>

class RepoIdentity : public QObject {
  Q_OBJECT
 public:
  static RepoIdentity& shared();

  QString key(const QString& path) const;

 Q_SIGNALS:
  void changed();

 private:
  using QObject::QObject;
};
