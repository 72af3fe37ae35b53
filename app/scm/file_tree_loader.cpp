#include "scm/file_tree_loader.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "groups/file_noise.h"
#include "kit/name_order.h"
#include "kit/text/native_name.h"
#include "kit/paths.h"

namespace FileTreeLoader {

bool isNoise(const QString& path) { return FileNoise::isNoise(path); }

QList<FileTreeEntry> children(const QString& dir, bool showDotfiles) {
  QList<FileTreeEntry> entries;
  DIR* folder = ::opendir(NativeName::encode(dir).constData());
  if (!folder) return entries;
  const int folderFd = ::dirfd(folder);
  const QString base = dir.endsWith(QLatin1Char('/')) ? dir : dir + QLatin1Char('/');
  while (const dirent* item = ::readdir(folder)) {
    const QByteArray bytes(item->d_name);
    if (bytes == "." || bytes == "..") continue;
    if (!showDotfiles && bytes.startsWith('.')) continue;
    const QString name = NativeName::decode(bytes);
    const QString path = base + name;
    if (isNoise(path)) continue;
    struct stat info {};
    if (::fstatat(folderFd, bytes.constData(), &info, 0) != 0) continue;  // nothing there: a dangling link
    entries.append(FileTreeEntry{path, name, S_ISDIR(info.st_mode)});
  }
  ::closedir(folder);
  QList<FileTreeEntry> folders, files;
  for (FileTreeEntry& entry : entries) (entry.isDirectory ? folders : files).append(std::move(entry));
  const auto nameOf = [](const FileTreeEntry& entry) { return entry.name; };
  NameOrder::stableSort(folders, nameOf);
  NameOrder::stableSort(files, nameOf);
  return folders + files;
}

std::optional<QString> relativePath(const QString& path, const QString& worktreeRoot) {
  const auto inside = Paths::relativeInside(Paths::canonical(path), Paths::canonical(worktreeRoot));
  if (!inside) return std::nullopt;
  return inside->isEmpty() ? QStringLiteral(".") : *inside;
}

}  // namespace FileTreeLoader
