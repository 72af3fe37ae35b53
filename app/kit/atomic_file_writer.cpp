#include "kit/atomic_file_writer.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "kit/paths.h"

namespace AtomicFileWriter {
namespace {

bool fail(QString* error, const QString& what) {
  if (error) *error = what + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errno));
  return false;
}

}  // namespace

bool write(const QString& path, const QByteArray& data, const Options& options, QString* error) {
  const QFileInfo info(path);
  const QString folder = info.absolutePath();
  if (options.createFolder && !Paths::makePrivateDirectory(folder)) {
    if (error) *error = QStringLiteral("cannot create folder ") + folder;
    return false;
  }
  const QByteArray target = QFile::encodeName(info.absoluteFilePath());
  mode_t mode = options.mode;
  if (options.keepExistingMode) {
    struct stat st{};
    if (::stat(target.constData(), &st) == 0) mode = st.st_mode & 07777;
  }
  QByteArray temp = QFile::encodeName(folder + QStringLiteral("/.") + info.fileName() +
                                      QStringLiteral(".tmp-XXXXXX"));
  const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) return fail(error, QStringLiteral("cannot create temporary file"));
  // The mode is set before the first byte so a secret is never readable by others.
  if (::fchmod(fd, mode) != 0) {
    ::close(fd);
    ::unlink(temp.constData());
    return fail(error, QStringLiteral("cannot set mode"));
  }
  qsizetype written = 0;
  while (written < data.size()) {
    const ssize_t n = ::write(fd, data.constData() + written, static_cast<size_t>(data.size() - written));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      const int saved = errno;
      ::close(fd);
      ::unlink(temp.constData());
      errno = saved;
      return fail(error, QStringLiteral("cannot write"));
    }
    written += n;
  }
  if (::fsync(fd) != 0 || ::close(fd) != 0) {
    ::unlink(temp.constData());
    return fail(error, QStringLiteral("cannot flush"));
  }
  if (::rename(temp.constData(), target.constData()) != 0) {
    const int saved = errno;
    ::unlink(temp.constData());
    errno = saved;
    return fail(error, QStringLiteral("cannot replace ") + path);
  }
  return true;
}

}  // namespace AtomicFileWriter
