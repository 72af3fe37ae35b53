#include "worktrees/bounded_file.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace BoundedFile {

std::optional<QByteArray> read(const QString& path, qint64 maxBytes) {
  // O_NONBLOCK keeps the open of a FIFO from waiting for a writer; fstat then refuses it.
  const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  std::optional<QByteArray> result;
  struct stat st{};
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size <= maxBytes) {
    QByteArray bytes;
    char buffer[65536];
    bool failed = false;
    for (;;) {
      const ssize_t n = ::read(fd, buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) { failed = true; break; }
      if (n == 0) break;
      bytes.append(buffer, n);
      if (bytes.size() > maxBytes) { failed = true; break; }  // grew while being read
    }
    if (!failed) result = bytes;
  }
  ::close(fd);
  return result;
}

}  // namespace BoundedFile
