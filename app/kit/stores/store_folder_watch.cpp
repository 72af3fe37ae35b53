#include "kit/stores/store_folder_watch.h"

#include <QFileInfo>
#include <QFileSystemWatcher>

namespace StoreFolderWatch {

void follow(QObject* owner, const QString& storePath, std::function<void()> changed) {
  const QString folder = QFileInfo(storePath).absolutePath();
  if (!QFileInfo(folder).isDir()) return;
  auto* watcher = new QFileSystemWatcher(owner);
  watcher->addPath(folder);
  QObject::connect(watcher, &QFileSystemWatcher::directoryChanged, owner,
                   [changed = std::move(changed)](const QString&) { changed(); });
}

}  // namespace StoreFolderWatch
