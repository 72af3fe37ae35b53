#include "kit/json_lines_writer.h"

#include <QFileInfo>
#include <QJsonDocument>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "kit/guarded_append.h"
#include "kit/paths.h"

namespace JsonLinesWriter {
namespace {

std::mutex g_appendMutex;

bool writeAll(int fd, const QByteArray& bytes) {
  qsizetype written = 0;
  while (written < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.constData() + written, static_cast<size_t>(bytes.size() - written));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    written += n;
  }
  return true;
}

bool endsWithLineFeed(int fd) {
  struct stat st{};
  if (::fstat(fd, &st) != 0 || st.st_size == 0) return true;
  char last = '\n';
  return ::pread(fd, &last, 1, st.st_size - 1) != 1 || last == '\n';
}

}  // namespace

bool append(const QString& path, const QByteArray& record, QString* error) {
  return appendLines(path, record + '\n', error);
}

bool appendLines(const QString& path, const QByteArray& lines, QString* error) {
  if (lines.isEmpty()) return true;
  const QFileInfo info(path);
  if (!Paths::makePrivateDirectory(info.absolutePath())) {
    if (error) *error = QStringLiteral("cannot create folder ") + info.absolutePath();
    return false;
  }
  const QByteArray name = QFile::encodeName(info.absoluteFilePath());
  std::lock_guard lock(g_appendMutex);
  const int fd = GuardedAppend::open(name, O_RDWR);
  if (fd < 0) {
    if (error) *error = QString::fromLocal8Bit(std::strerror(errno));
    return false;
  }
  // Another process may append too: hold an advisory lock across the check and the write.
  ::flock(fd, LOCK_EX);
  QByteArray bytes;
  if (!endsWithLineFeed(fd)) bytes += '\n';
  bytes += lines;
  const bool ok = writeAll(fd, bytes);
  if (!ok && error) *error = QString::fromLocal8Bit(std::strerror(errno));
  ::flock(fd, LOCK_UN);
  ::close(fd);
  return ok;
}

bool append(const QString& path, const QJsonObject& record, QString* error) {
  return append(path, QJsonDocument(record).toJson(QJsonDocument::Compact), error);
}

}  // namespace JsonLinesWriter
