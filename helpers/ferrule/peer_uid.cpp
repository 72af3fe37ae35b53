#include "ferrule/peer_uid.h"

#include <linux/inet_diag.h>
#include <linux/netlink.h>
#include <linux/sock_diag.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

struct DiagRequest {
  nlmsghdr header;
  inet_diag_req_v2 body;
};

// The exact-match request for the socket from `peer` to `local`.
DiagRequest requestFor(const sockaddr_in& peer, const sockaddr_in& local) {
  DiagRequest request{};
  request.header.nlmsg_len = sizeof request;
  request.header.nlmsg_type = SOCK_DIAG_BY_FAMILY;
  request.header.nlmsg_flags = NLM_F_REQUEST;
  request.header.nlmsg_seq = 1;
  request.body.sdiag_family = AF_INET;
  request.body.sdiag_protocol = IPPROTO_TCP;
  request.body.idiag_states = ~0U;
  request.body.id.idiag_sport = peer.sin_port;
  request.body.id.idiag_dport = local.sin_port;
  std::memcpy(request.body.id.idiag_src, &peer.sin_addr, sizeof peer.sin_addr);
  std::memcpy(request.body.id.idiag_dst, &local.sin_addr, sizeof local.sin_addr);
  request.body.id.idiag_cookie[0] = INET_DIAG_NOCOOKIE;
  request.body.id.idiag_cookie[1] = INET_DIAG_NOCOOKIE;
  return request;
}

// The uid in the kernel's answer, if the answer is one socket's record.
std::optional<uid_t> uidInAnswer(const char* data, ssize_t length) {
  for (auto* header = reinterpret_cast<const nlmsghdr*>(data); NLMSG_OK(header, length);
       header = NLMSG_NEXT(header, length)) {
    if (header->nlmsg_type == NLMSG_ERROR || header->nlmsg_type == NLMSG_DONE) return std::nullopt;
    if (header->nlmsg_type != SOCK_DIAG_BY_FAMILY ||
        header->nlmsg_len < NLMSG_LENGTH(sizeof(inet_diag_msg)))
      continue;
    const auto* message = static_cast<const inet_diag_msg*>(NLMSG_DATA(header));
    return message->idiag_uid;
  }
  return std::nullopt;
}

// One answer of the diagnostics socket, waited for at most a second.
std::optional<uid_t> ask(int diag, const DiagRequest& request) {
  sockaddr_nl kernel{};
  kernel.nl_family = AF_NETLINK;
  if (::sendto(diag, &request, sizeof request, 0, reinterpret_cast<sockaddr*>(&kernel),
               sizeof kernel) != static_cast<ssize_t>(sizeof request))
    return std::nullopt;
  pollfd entry{diag, POLLIN, 0};
  if (::poll(&entry, 1, 1000) != 1) return std::nullopt;
  alignas(nlmsghdr) char answer[8192];
  const ssize_t n = ::recv(diag, answer, sizeof answer, 0);
  if (n <= 0) return std::nullopt;
  return uidInAnswer(answer, n);
}

}  // namespace

std::optional<uid_t> PeerUid::ofLoopbackPeer(int fd) {
  sockaddr_in peer{};
  sockaddr_in local{};
  socklen_t peerLength = sizeof peer;
  socklen_t localLength = sizeof local;
  if (::getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &peerLength) != 0 ||
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&local), &localLength) != 0 ||
      peer.sin_family != AF_INET || local.sin_family != AF_INET)
    return std::nullopt;
  const int diag = ::socket(AF_NETLINK, SOCK_DGRAM | SOCK_CLOEXEC, NETLINK_SOCK_DIAG);
  if (diag < 0) return std::nullopt;
  const std::optional<uid_t> uid = ask(diag, requestFor(peer, local));
  ::close(diag);
  return uid;
}
