#include "kit/bounded_file.h"

#include <algorithm>

#include <QFile>

#include "kit/corrupt_store.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace BoundedFile {
namespace {

// Reads the open descriptor whole if it is a regular file of at most `maxBytes`.
std::optional<QByteArray> readRegular(int fd, qint64 maxBytes) {
  struct stat st{};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > maxBytes) return std::nullopt;
  QByteArray bytes;
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return std::nullopt;
    if (n == 0) break;
    bytes.append(buffer, n);
    if (bytes.size() > maxBytes) return std::nullopt;  // grew while being read
  }
  return bytes;
}

std::optional<QByteArray> readRegularPrefix(int fd, qint64 maxBytes) {
  struct stat st{};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  QByteArray bytes;
  char buffer[65536];
  while (bytes.size() < maxBytes) {
    const ssize_t n = ::read(fd, buffer, size_t(std::min<qint64>(qint64(sizeof buffer), maxBytes - bytes.size())));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return std::nullopt;
    if (n == 0) break;
    bytes.append(buffer, n);
  }
  return bytes;
}

std::optional<QByteArray> readWith(const QString& path, qint64 maxBytes, int extraFlags, int* openErrno) {
  // O_NONBLOCK keeps the open of a FIFO from waiting for a writer; fstat then refuses it.
  const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | extraFlags);
  if (fd < 0) {
    if (openErrno) *openErrno = errno;
    return std::nullopt;
  }
  std::optional<QByteArray> result = readRegular(fd, maxBytes);
  ::close(fd);
  return result;
}

}  // namespace

std::optional<QByteArray> read(const QString& path, qint64 maxBytes) { return readWith(path, maxBytes, 0, nullptr); }

std::optional<QByteArray> readPrefix(const QString& path, qint64 maxBytes) {
  const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  std::optional<QByteArray> result = readRegularPrefix(fd, maxBytes);
  ::close(fd);
  return result;
}

StoreRead readStore(const QString& path, qint64 maxBytes) {
  int openErrno = 0;
  std::optional<QByteArray> bytes = readWith(path, maxBytes, O_NOFOLLOW, &openErrno);
  if (bytes) return {StoreRead::State::read, std::move(*bytes)};
  // Nothing at the path, or a file where a folder on the way should be: absent. A dangling link
  // is there (lstat sees it).
  struct stat st{};
  if ((openErrno == ENOENT || openErrno == ENOTDIR) && ::lstat(QFile::encodeName(path).constData(), &st) != 0)
    return {};
  return {StoreRead::State::unreadable, {}};
}

bool openRegular(QFile& file) {
  const int fd = ::open(QFile::encodeName(file.fileName()).constData(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st{};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || !file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
    ::close(fd);
    return false;
  }
  return true;
}

std::optional<QByteArray> readStoreSettingAside(const QString& path, qint64 maxBytes) {
  StoreRead stored = readStore(path, maxBytes);
  if (stored.state == StoreRead::State::read) return std::move(stored.bytes);
  if (stored.state == StoreRead::State::unreadable) {
    const QString aside = CorruptStore::moveAside(path);
    if (!aside.isEmpty()) CorruptStore::notifyOnce(path, aside);
  }
  return std::nullopt;
}

}  // namespace BoundedFile
