#include "kit/owner_only_socket.h"

#include <QFile>
#include <cerrno>
#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "kit/unix_socket_probe.h"

namespace OwnerOnlySocket {

namespace {

Listening failedAt(Listening::Failure step, int error, int fd = -1) {
  if (fd >= 0) ::close(fd);
  Listening result;
  result.failed = step;
  result.error = error;
  return result;
}

}  // namespace

Listening listen(const QString& path, int backlog) {
  const QByteArray bytes = QFile::encodeName(path);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // A cut path would bind somewhere else: the whole path and its terminating zero must fit.
  if (bytes.isEmpty() || static_cast<size_t>(bytes.size()) >= sizeof address.sun_path)
    return failedAt(Listening::Failure::pathTooLong, ENAMETOOLONG);
  std::memcpy(address.sun_path, bytes.constData(), static_cast<size_t>(bytes.size()));
  if (UnixSocketProbe::isLive(path)) return failedAt(Listening::Failure::inUse, EADDRINUSE);
  ::unlink(bytes.constData());

  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return failedAt(Listening::Failure::socket, errno);
  const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + bytes.size() + 1);
  const mode_t previousMask = ::umask(077);
  const int bound = ::bind(fd, reinterpret_cast<const sockaddr*>(&address), length);
  const int bindError = errno;
  ::umask(previousMask);
  if (bound != 0) return failedAt(Listening::Failure::bind, bindError, fd);
  ::chmod(bytes.constData(), 0600);
  if (::listen(fd, backlog) != 0) return failedAt(Listening::Failure::listen, errno, fd);
  Listening result;
  result.fd = fd;
  return result;
}

}  // namespace OwnerOnlySocket
