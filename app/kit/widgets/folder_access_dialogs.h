// The widgets of FolderAccess: the alert that explains a folder the app cannot read (Grant Folder… /
// Close) and the folder chooser that grants it.
#pragma once

#include <QString>
#include <optional>

namespace FolderAccessDialogs {

// The alert as a sheet, modal to the app, its texts plain; true when the user chose the grant.
bool askToGrant(const QString& path, const QString& reason);
// The folder chooser opened at `path`, modal: the folder picked, or none when it was cancelled.
std::optional<QString> chooseFolder(const QString& path);
// Installs both as FolderAccess's dialogs.
void install();

}  // namespace FolderAccessDialogs
