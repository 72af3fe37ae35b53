#include "ferrule/push_endpoint.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <thread>

#include "ferrule/deadline.h"
#include "ferrule/fd_writer.h"
#include "ferrule/http_conn.h"
#include "ferrule/output.h"
#include "ferrule/peer_uid.h"
#include "ferrule/process_values.h"

namespace {

using Deadline::Clock;

// After the answer, what the peer still sends (a second pipelined request, a body past its
// Content-Length) is read and dropped for this long: closing with unread bytes would reset the
// connection and could take the answer with it.
constexpr std::chrono::milliseconds kLinger{1000};

// Waits for input until the deadline; false when it passed first.
bool waitReadable(int fd, Clock::time_point deadline) {
  for (;;) {
    pollfd entry{fd, POLLIN, 0};
    const int ready = ::poll(&entry, 1, Deadline::remainingMs(deadline));
    if (ready > 0) return true;
    if (ready == 0) return false;
    if (errno != EINTR) return true;  // the read that follows reports the error
  }
}

void closeAfterAnswer(int fd) {
  ::shutdown(fd, SHUT_WR);
  const Clock::time_point until = Clock::now() + kLinger;
  char discard[4096];
  while (waitReadable(fd, until)) {
    const ssize_t n = ::recv(fd, discard, sizeof discard, 0);
    if (n == 0 || (n < 0 && errno != EINTR)) break;
  }
  ::close(fd);
}

// Accept errors after which the listener still works: a connection that went away, or (as
// accept(2) says for TCP on Linux) a network error that belonged to the new connection.
bool acceptErrorIsPassing(int error) {
  switch (error) {
    case EINTR: case ECONNABORTED: case EAGAIN: case EPROTO: case ENOPROTOOPT: case EHOSTDOWN:
    case ENONET: case EHOSTUNREACH: case EOPNOTSUPP: case ENETUNREACH: case ENETDOWN:
      return true;
    default:
      return false;
  }
}

// Out of descriptors or memory: wait for connections to close instead of spinning.
bool acceptErrorIsExhaustion(int error) {
  return error == EMFILE || error == ENFILE || error == ENOBUFS || error == ENOMEM;
}

}  // namespace

PushEndpoint::PushEndpoint(ProcessValues& values, Output& output)
    : values_(values), output_(output) {}

bool PushEndpoint::open(uint16_t port) {
  listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (listener_ < 0) return false;
  const int on = 1;
  ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(port);
  socklen_t length = sizeof address;
  if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(listener_, SOMAXCONN) != 0 ||
      ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    const int error = errno;
    ::close(listener_);
    listener_ = -1;
    errno = error;
    return false;
  }
  port_ = ntohs(address.sin_port);
  return true;
}

int PushEndpoint::acceptLoop() {
  for (;;) {
    const int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) {
      const int error = errno;
      if (acceptErrorIsPassing(error)) continue;
      if (!acceptErrorIsExhaustion(error)) return error;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      continue;
    }
    const std::optional<uid_t> peer = PeerUid::ofLoopbackPeer(fd);
    if ((peer && *peer != ::geteuid()) || !waiting_.add(fd)) {
      ::close(fd);
      continue;
    }
    try {
      std::thread([this, fd, known = peer.has_value()] { serve(fd, known); }).detach();
    } catch (const std::system_error&) {
      waiting_.remove(fd);
      ::close(fd);
    }
  }
}

void PushEndpoint::serve(int fd, bool peerKnown) {
  HTTPConn conn;
  if (!receiveRequest(fd, peerKnown, conn)) {  // no whole request in time, or no slot for it
    release(fd);
    ::close(fd);
    return;
  }
  answer(fd, conn);
}

// Reads one request into `conn`; false when it must be closed unanswered. The connection moves
// from the waiting ones to a slot once its header block carries the token.
bool PushEndpoint::receiveRequest(int fd, bool peerKnown, HTTPConn& conn) {
  const Clock::time_point accepted = Clock::now();
  const Clock::time_point deadline = accepted + kRequestTimeout;
  const Clock::time_point headerDeadline =
      peerKnown ? deadline : accepted + kUnknownPeerHeaderTimeout;
  bool inSlot = false;
  std::string chunk(HTTPConn::kReadBytes, '\0');
  for (;;) {
    if (!waitReadable(fd, conn.headersIn() ? deadline : headerDeadline)) return false;
    const ssize_t n = ::recv(fd, chunk.data(), chunk.size(), 0);
    if (n < 0 && errno == EINTR) continue;
    const bool peerFinished = n <= 0;
    const bool whole =
        conn.receive(std::string_view(chunk.data(), n > 0 ? static_cast<size_t>(n) : 0),
                     peerFinished);
    if (!inSlot && conn.headersIn() && conn.carriesToken(values_)) {
      if (!registry_.add(fd)) return false;
      waiting_.remove(fd);
      inSlot = true;
    }
    if (whole) return true;
  }
}

// Takes a connection out of whichever bound it counts against.
void PushEndpoint::release(int fd) {
  waiting_.remove(fd);
  registry_.remove(fd);
}

void PushEndpoint::answer(int fd, HTTPConn& conn) {
  const std::optional<HTTPConn::Answer> reply = conn.complete(values_);
  if (reply) {
    if (reply->push) output_.pushToChannel(*reply->push, {{"kind", "wakeword"}});
    if (!reply->consoleLine.empty()) output_.logErr(reply->consoleLine);
    FdWriter::sendAll(fd, HTTPConn::respond(reply->status, reply->body));
  }
  // Answered: it no longer counts against the bounds while it closes. Taken out before the close,
  // so that a new connection given the same descriptor is never the one taken out.
  release(fd);
  closeAfterAnswer(fd);
}
