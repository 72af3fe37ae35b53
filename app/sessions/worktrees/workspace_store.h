// The workspaces of the navigator. This form takes the cockpit's restored folders and does nothing
// with them yet: workspaces, their projects and the navigator's selection come with the store
// itself. Main thread only.
#pragma once

#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QUuid>

class WorkspaceStore : public QObject {
  Q_OBJECT
 public:
  static WorkspaceStore& shared();

  // Makes every existing folder a project of the active workspace.
  void ensureProjects(const QStringList& forSessionCwds);
  // Points the navigator's selection at one of the (card id, folder) pairs.
  void alignNavigatorAfterRestore(const QList<QPair<QUuid, QString>>& sessions);

 private:
  using QObject::QObject;
};
