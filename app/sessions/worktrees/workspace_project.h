// One project of a workspace, as far as its neighbours read it: its id, its folder and the vaults
// attached to it.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>

struct WorkspaceProject {
  QString id;
  QString repoRoot;  // the project's folder
  std::optional<QStringList> vaultIds;
  bool operator==(const WorkspaceProject&) const = default;
};
