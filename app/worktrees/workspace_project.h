// One project of a workspace: a git repository (its main checkout) or a plain folder.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>

struct WorkspaceProject {
  QString id{};        // upper-case UUID text, made when the project is added
  QString repoRoot{};  // the main checkout of a repository, or the folder itself
  std::optional<QStringList> vaultIds{};  // the vaults attached; absent when never set
  QString name{};      // shown in the navigator; the root's last component by default
  bool isFolderOnly = false;  // git found no repository here when the project was made
  std::optional<QString> icon{};  // never set by the store; kept as read
  bool operator==(const WorkspaceProject&) const = default;
};
