#include "groups/safe_file.h"

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "kit/text/utf8.h"

namespace SafeFile {

std::optional<QByteArray> read(const QString& path) {
  if (!path.startsWith(u'/')) return std::nullopt;
  const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  std::optional<QByteArray> out;
  struct stat st{};
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size <= kMaxBytes) {
    QByteArray data(qsizetype(st.st_size), Qt::Uninitialized);
    qsizetype filled = 0;
    bool failed = false;
    while (filled < data.size()) {
      const ssize_t n = ::read(fd, data.data() + filled, size_t(data.size() - filled));
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) failed = true;
      if (n <= 0) break;
      filled += n;
    }
    if (!failed) {
      data.truncate(filled);  // a file that shrank meanwhile
      out = std::move(data);
    }
  }
  ::close(fd);
  return out;
}

std::optional<QString> readText(const QString& path) {
  const auto bytes = read(path);
  if (!bytes || !Utf8::isValid(*bytes)) return std::nullopt;
  return QString::fromUtf8(*bytes);
}

}  // namespace SafeFile
