#include "inject_listener.h"

#include <QFile>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

InjectListener::InjectListener(const QString& path, bool readNothing) : readNothing_(readNothing) {
  const QByteArray native = QFile::encodeName(path);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (native.size() >= qsizetype(sizeof address.sun_path)) return;
  std::memcpy(address.sun_path, native.constData(), size_t(native.size()));
  ::unlink(native.constData());
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(fd, 8) != 0) {
    ::close(fd);
    return;
  }
  fd_ = fd;
  thread_ = std::thread([this] { serve(); });
}

InjectListener::~InjectListener() {
  stop_ = true;
  if (thread_.joinable()) thread_.join();
  for (int held : held_) ::close(held);
  if (fd_ >= 0) ::close(fd_);
}

std::vector<InjectListener::Connection> InjectListener::connections() const {
  std::lock_guard lock(mutex_);
  return done_;
}

void InjectListener::serve() {
  while (!stop_) {
    pollfd entry{fd_, POLLIN, 0};
    if (::poll(&entry, 1, 20) <= 0) continue;
    const int client = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (client < 0) continue;
    Connection connection{std::chrono::steady_clock::now(), {}};
    if (readNothing_) {
      held_.push_back(client);
      continue;
    }
    char buffer[4096];
    for (;;) {
      pollfd c{client, POLLIN, 0};
      if (::poll(&c, 1, 20) <= 0) {
        if (stop_) break;
        continue;
      }
      const ssize_t n = ::read(client, buffer, sizeof buffer);
      if (n <= 0) break;
      connection.bytes.append(buffer, n);
    }
    ::close(client);
    std::lock_guard lock(mutex_);
    done_.push_back(std::move(connection));
  }
}
