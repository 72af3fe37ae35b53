#include "scm/diff/external_open.h"

#include "kit/desktop/desktop_applications.h"
#include "kit/desktop/folder_openers.h"
#include "kit/duration_format.h"

namespace ExternalOpen {

namespace {

std::function<void(const QString&, bool)>& currentOpener() {
  static std::function<void(const QString&, bool)> opener;
  return opener;
}

void openWithFirstApplication(const QString& path, bool asFolder) {
  if (const auto& opener = currentOpener()) return opener(path, asFolder);
  const auto entries = DesktopApplications::forMimeType(DesktopApplications::mimeTypeOf(path, asFolder),
                                                        DurationFormat::interfaceLocaleId());
  if (entries.empty()) return;
  const DesktopEntry& entry = entries.front();
  FolderOpeners::open(path, FolderOpeners::App{entry.path, entry.name, entry.icon, entry}, asFolder);
}

}  // namespace

void file(const QString& absolutePath) { openWithFirstApplication(absolutePath, false); }

void folder(const QString& absolutePath) { openWithFirstApplication(absolutePath, true); }

QString joined(const QString& worktreePath, const QString& relativePath) {
  if (relativePath.startsWith(QLatin1Char('/'))) return relativePath;
  return worktreePath.endsWith(QLatin1Char('/')) ? worktreePath + relativePath
                                                 : worktreePath + QLatin1Char('/') + relativePath;
}

void setOpener(std::function<void(const QString&, bool)> opener) { currentOpener() = std::move(opener); }

}  // namespace ExternalOpen
