#include "hook_socket_client.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

#include "posix_io.h"

namespace HookSocketClient {
namespace {

// Closes the descriptor when the exchange ends, whichever way.
struct Descriptor {
  int fd;
  ~Descriptor() {
    if (fd >= 0) ::close(fd);
  }
};

bool connectTo(int fd, const std::string& path) {
  sockaddr_un address {};
  address.sun_family = AF_UNIX;
  // A path that does not fit is refused rather than cut: a cut path names another socket.
  if (path.empty() || path.size() >= sizeof(address.sun_path)) return false;
  std::memcpy(address.sun_path, path.data(), path.size());
  for (;;) {
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) return true;
    if (errno != EINTR) return false;
  }
}

// The hook input carries the agent's commands and the reply decides them: only a listener of
// this same user may take part.
bool peerIsSameUser(int fd) {
  ucred credentials {};
  socklen_t length = sizeof credentials;
  if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0) return false;
  return credentials.uid == ::geteuid();
}

void setTimeouts(int fd, double wait) {
  timeval limit {};
  limit.tv_sec = timeoutSeconds(wait);
  ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
  // A listener that never reads must not hold the write forever either.
  ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
}

std::string readReply(int fd) {
  std::string bytes;
  char chunk[4096];
  for (;;) {
    const ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;  // end of file, error, or the time-out
    bytes.append(chunk, static_cast<size_t>(n));
    if (std::memchr(chunk, '\n', static_cast<size_t>(n))) break;
  }
  return bytes;
}

}  // namespace

bool isSocket(const std::string& path) {
  struct stat st {};
  return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISSOCK(st.st_mode);
}

long timeoutSeconds(double wait) {
  if (!std::isfinite(wait) || wait < 1) return 1;
  if (wait >= static_cast<double>(INT_MAX)) return INT_MAX;
  return static_cast<long>(wait);
}

std::optional<nlohmann::json> parseReply(const std::string& bytes) {
  const size_t start = bytes.find_first_not_of('\n');
  std::string_view line = start == std::string::npos ? std::string_view(bytes)
                                                     : std::string_view(bytes).substr(start);
  if (const size_t end = line.find('\n'); end != std::string_view::npos) line = line.substr(0, end);
  // The parser rejects bytes that are not UTF-8 inside strings, and anything that is not JSON.
  nlohmann::json reply = nlohmann::json::parse(line, nullptr, false);
  if (reply.is_discarded() || !reply.is_object()) return std::nullopt;
  return reply;
}

std::optional<nlohmann::json> socketRoundtrip(const std::string& socketPath, const std::string& line,
                                              double wait) {
  Descriptor socket{::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0)};
  if (socket.fd < 0) return std::nullopt;
  if (!connectTo(socket.fd, socketPath)) return std::nullopt;
  if (!peerIsSameUser(socket.fd)) return std::nullopt;
  setTimeouts(socket.fd, wait);
  std::string message = line;
  message.push_back('\n');
  // The write's outcome is not checked: a listener that hung up shows as an empty reply.
  PosixIo::writeAll(socket.fd, message);
  return parseReply(readReply(socket.fd));
}

}  // namespace HookSocketClient
