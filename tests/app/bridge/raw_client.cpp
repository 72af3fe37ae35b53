#include "raw_client.h"

#include <QFile>
#include <cerrno>
#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include "support/test_env.h"

RawClient::RawClient(const QString& path, std::chrono::milliseconds patience) {
  const QByteArray bytes = QFile::encodeName(path);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (static_cast<size_t>(bytes.size()) >= sizeof address.sun_path) return;
  std::memcpy(address.sun_path, bytes.constData(), static_cast<size_t>(bytes.size()));
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return;
  bool done = false;
  testenv::waitUntil(
      [&] {
        if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) return done = true;
        return errno != EAGAIN;  // a full backlog answers EAGAIN to a non-blocking connect
      },
      patience);
  if (done)
    fd_ = fd;
  else
    ::close(fd);
}

RawClient::~RawClient() {
  if (fd_ >= 0) ::close(fd_);
}

bool RawClient::send(const QByteArray& bytes, std::chrono::milliseconds patience) {
  if (fd_ < 0) return false;
  qsizetype written = 0;
  bool failed = false;
  testenv::waitUntil(
      [&] {
        while (written < bytes.size()) {
          const ssize_t n = ::send(fd_, bytes.constData() + written, static_cast<size_t>(bytes.size() - written),
                                   MSG_NOSIGNAL);
          if (n > 0) {
            written += n;
            continue;
          }
          if (n < 0 && (errno == EAGAIN || errno == EINTR)) return false;
          failed = true;
          return true;
        }
        return true;
      },
      patience);
  return !failed && written == bytes.size();
}

void RawClient::shutdownWrite() {
  if (fd_ >= 0) ::shutdown(fd_, SHUT_WR);
}

bool RawClient::pump() {
  if (ended_ || fd_ < 0) return true;
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::recv(fd_, buffer, sizeof buffer, MSG_DONTWAIT);
    if (n > 0) {
      received_.append(buffer, n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return false;
    ended_ = true;  // end of file, or a reset
    return true;
  }
}

bool RawClient::ended() { return pump(); }

std::optional<QByteArray> RawClient::readToEnd(std::chrono::milliseconds patience) {
  if (!testenv::waitUntil([this] { return pump(); }, patience)) return std::nullopt;
  return received_;
}

std::optional<QByteArray> ask(const QString& path, const QByteArray& request) {
  RawClient client(path);
  if (!client.connected() || !client.send(request)) return std::nullopt;
  return client.readToEnd();
}
