#include "unix_listener.h"

#include <QFile>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

UnixListener::UnixListener(const QString& path, Mode mode) : path_(path), mode_(mode) {
  const QByteArray native = QFile::encodeName(path);
  sockaddr_un address{};
  if (static_cast<size_t>(native.size()) >= sizeof(address.sun_path)) return;
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, native.constData(), static_cast<size_t>(native.size()));
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  ::unlink(native.constData());
  if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 || ::listen(fd, 8) != 0) {
    ::close(fd);
    return;
  }
  int pipeFds[2];
  if (::pipe2(pipeFds, O_CLOEXEC) != 0) {
    ::close(fd);
    return;
  }
  fd_ = fd;
  wakeRead_ = pipeFds[0];
  wakeWrite_ = pipeFds[1];
  thread_ = std::thread([this] { run(); });
}

UnixListener::~UnixListener() {
  if (fd_ < 0) return;
  const char byte = 0;
  (void)!::write(wakeWrite_, &byte, 1);
  thread_.join();
  for (int held : held_) ::close(held);
  ::close(fd_);
  ::close(wakeRead_);
  ::close(wakeWrite_);
  ::unlink(QFile::encodeName(path_).constData());
}

QList<QByteArray> UnixListener::received() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return received_;
}

void UnixListener::run() {
  for (;;) {
    pollfd fds[2] = {{fd_, POLLIN, 0}, {wakeRead_, POLLIN, 0}};
    if (::poll(fds, 2, -1) < 0) continue;
    if (fds[1].revents) return;
    const int client = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (client < 0) continue;
    accepted_.fetch_add(1);
    if (mode_ == Mode::closeAtOnce) {
      ::close(client);
      continue;
    }
    if (mode_ == Mode::neverRead) {
      held_.append(client);
      continue;
    }
    QByteArray data;
    char chunk[65536];
    ssize_t n;
    while ((n = ::read(client, chunk, sizeof(chunk))) > 0) data.append(chunk, n);
    ::close(client);
    std::lock_guard<std::mutex> lock(mutex_);
    received_.append(data);
  }
}
