// One workspace of the navigator, as far as its neighbours read it: its projects in their order.
#pragma once

#include <QList>
#include <QString>

#include "sessions/worktrees/workspace_project.h"

struct AppWorkspace {
  QString id;
  QString name;
  QList<WorkspaceProject> projects;
  bool operator==(const AppWorkspace&) const = default;
};
