#include "support/folder_access.h"

#include <QFile>
#include <QTimer>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include "overlay/toaster.h"
#include "support/localization_manager.h"
#include "support/paths.h"

namespace FolderAccess {

bool alertando = false;

std::optional<QString> problem(const QString& path) {
  if (path.isEmpty()) return std::nullopt;
  const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return QString::fromLocal8Bit(std::strerror(errno));
  ::close(fd);
  return std::nullopt;
}

void announceDenied(const QString& path, const QString& reason) {
  const QString message = localizedFormat(QStringLiteral("Folder Access Denied %@ %@"),
                                          {Paths::tildeShortened(path), reason});
  Toaster::shared().show(message, Toaster::Style::error);
  QTimer::singleShot(int(Toaster::visibleFor * 1000), [] { alertando = false; });
}

}  // namespace FolderAccess
