// One work group, as far as its neighbours read it: its id, the folders it covers and the vaults
// attached to it.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>

struct WorkGroup {
  QString id;  // unique among groups
  QStringList workspaces;  // the folder paths the group covers
  std::optional<QStringList> vaultIds;
  bool operator==(const WorkGroup&) const = default;
};
