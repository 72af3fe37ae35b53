#include "ferrule/inject_socket.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <thread>

#include "ferrule/fd_writer.h"
#include "ferrule/state_folder.h"

std::string InjectSocket::injectSockPath(const std::string& instance) {
  return StateFolder::stateDir() + "/inject-" + instance.substr(0, 8) + ".sock";
}

bool InjectSocket::open(const std::string& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (path.empty() || path.size() >= sizeof address.sun_path) return false;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  ::unlink(path.c_str());
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  const mode_t previous = ::umask(0177);
  const bool bound = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  ::umask(previous);
  if (!bound || ::listen(fd, kBacklog) != 0) {
    if (bound) ::unlink(path.c_str());
    ::close(fd);
    return false;
  }
  listener_ = fd;
  path_ = path;
  return true;
}

void InjectSocket::serve(int target) {
  if (listener_ < 0) return;
  std::thread([this, target] {
    for (;;) {
      const int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
      if (client >= 0) {
        try {
          std::thread([this, client, target] { serveConnection(client, target); }).detach();
        } catch (const std::system_error&) {
          ::close(client);
        }
        continue;
      }
      if (errno != EINTR && errno != ECONNABORTED) return;
    }
  }).detach();
}

void InjectSocket::serveConnection(int client, int target) {
  ucred peer{};
  socklen_t length = sizeof peer;
  const bool ours = ::getsockopt(client, SOL_SOCKET, SO_PEERCRED, &peer, &length) == 0 &&
                    peer.uid == ::geteuid();
  char buffer[kReadBytes];
  const int idleMs = static_cast<int>(std::chrono::milliseconds(kIdleTimeout).count());
  while (ours) {
    pollfd entry{client, POLLIN, 0};
    const int ready = ::poll(&entry, 1, idleMs);
    if (ready < 0 && errno == EINTR) continue;
    if (ready == 0) break;  // idle too long
    const ssize_t n = ::read(client, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    const std::lock_guard<std::mutex> one(writing_);
    FdWriter::writeAll(target, std::string_view(buffer, static_cast<size_t>(n)));
  }
  ::close(client);
}

void InjectSocket::removeFile() const {
  if (!path_.empty()) ::unlink(path_.c_str());
}
