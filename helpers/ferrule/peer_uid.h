// The uid that owns the other end of an accepted loopback TCP connection, asked of the kernel's
// socket diagnostics: the peer's socket is the one whose source is our peer address and whose
// destination is our local address.
#pragma once

#include <sys/types.h>

#include <optional>

namespace PeerUid {

// The owner of the peer socket of `fd` (an accepted IPv4 TCP connection); none when the kernel
// cannot tell (no socket diagnostics, another namespace, the peer already gone).
std::optional<uid_t> ofLoopbackPeer(int fd);

}  // namespace PeerUid
