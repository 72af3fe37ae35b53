#include "bridge/inject_connection.h"

#include <QElapsedTimer>
#include <QFile>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace InjectConnection {
namespace {

constexpr int kSliceMs = 5;

struct Wait {
  const QElapsedTimer& clock;
  int deadlineMs;
  const std::function<void()>& between;

  // Waits for `events` on `fd` in short slices until the deadline; true when they came. With no
  // descriptor it only lets one slice pass.
  bool until(int fd, short events) const {
    for (;;) {
      const qint64 left = deadlineMs - clock.elapsed();
      if (left <= 0) return false;
      pollfd entry{fd, events, 0};
      const int ready = ::poll(fd >= 0 ? &entry : nullptr, fd >= 0 ? 1 : 0, int(std::min<qint64>(left, kSliceMs)));
      if (ready > 0) return (entry.revents & events) != 0;
      if (ready < 0 && errno != EINTR) return false;
      if (between) between();
      if (fd < 0) return clock.elapsed() < deadlineMs;
    }
  }
};

// A full backlog answers EAGAIN at once on a local socket: try again until the deadline.
bool connectBefore(int fd, const sockaddr_un& address, const Wait& wait) {
  for (;;) {
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) return true;
    if (errno == EINTR) continue;
    if (errno == EAGAIN) {
      if (!wait.until(-1, 0)) return false;
      continue;
    }
    if (errno != EINPROGRESS || !wait.until(fd, POLLOUT)) return false;
    int error = 0;
    socklen_t length = sizeof error;
    return ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0;
  }
}

bool writeBefore(int fd, const QByteArray& bytes, const Wait& wait) {
  qsizetype written = 0;
  while (written < bytes.size()) {
    const ssize_t n = ::send(fd, bytes.constData() + written, size_t(bytes.size() - written), MSG_NOSIGNAL);
    if (n > 0) {
      written += n;
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && wait.until(fd, POLLOUT)) continue;
    return false;
  }
  return true;
}

}  // namespace

bool send(const QString& path, const QByteArray& bytes, int deadlineMs, const std::function<void()>& between) {
  QElapsedTimer clock;
  clock.start();
  const QByteArray native = QFile::encodeName(path);
  if (native.isEmpty() || native.size() > kMaxPathBytes || native.contains('\0')) return false;
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, native.constData(), size_t(native.size()));
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  const Wait wait{clock, deadlineMs, between};
  const bool ok = connectBefore(fd, address, wait) && writeBefore(fd, bytes, wait);
  ::close(fd);
  return ok;
}

}  // namespace InjectConnection
