// The installed desktop applications that can open a MIME type, as the XDG specifications
// define them: desktop entries under applications/ of XDG_DATA_HOME and XDG_DATA_DIRS (an
// earlier folder's entry hides a later one with the same id), associations from mimeapps.list
// in XDG_CONFIG_HOME, XDG_CONFIG_DIRS and the data folders, parent types included.
#pragma once

#include <QString>
#include <QStringList>
#include <vector>

#include "kit/desktop/desktop_entry.h"

namespace DesktopApplications {

// The applications/ folders, most important first.
QStringList applicationFolders();
// The mimeapps.list files, most important first.
QStringList mimeappsFiles();

// Applications for `mimeType`, in this order: the default handler, then added associations,
// then entries that declare the type, then the same for each parent type; each application
// once. Hidden and NoDisplay entries, removed associations and entries whose TryExec is not
// installed are left out. `localeId` picks localised names.
std::vector<DesktopEntry> forMimeType(const QString& mimeType, const QString& localeId);

// "inode/directory" for a folder, else the file's type by name and content.
QString mimeTypeOf(const QString& path, bool asFolder);

}  // namespace DesktopApplications
