// Tells a store when another writer may have replaced its file. The folder is watched, not the
// file: every atomic rewrite replaces the file's inode, which a watch on the file would lose.
// The store compares its file's stamp on each call and reloads only when it changed.
#pragma once

#include <QString>
#include <functional>

class QObject;

namespace StoreFolderWatch {

// Calls `changed` on each change in the folder holding `storePath`, through a watcher that is a
// child of `owner` (made when the folder exists).
void follow(QObject* owner, const QString& storePath, std::function<void()> changed);

}  // namespace StoreFolderWatch
