// The workspaces of the navigator. This form takes the cockpit's restored folders and does nothing
// with them yet, and holds no workspaces of its own: `workspaces` is what `setWorkspaces` gave it
// (tests and tools), empty in the app, until the real store reads ~/.ambrel/workspaces.json.
// Main thread only.
#pragma once

#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QUuid>

#include "sessions/worktrees/app_workspace.h"

class WorkspaceStore : public QObject {
  Q_OBJECT
 public:
  static WorkspaceStore& shared();

  // Makes every existing folder a project of the active workspace.
  void ensureProjects(const QStringList& forSessionCwds);
  // Points the navigator's selection at one of the (card id, folder) pairs.
  void alignNavigatorAfterRestore(const QList<QPair<QUuid, QString>>& sessions);

  // The workspaces in the store's order.
  const QList<AppWorkspace>& workspaces() const { return workspaces_; }
  void setWorkspaces(const QList<AppWorkspace>& workspaces);

 Q_SIGNALS:
  void workspacesChanged();

 private:
  using QObject::QObject;
  QList<AppWorkspace> workspaces_;
};
