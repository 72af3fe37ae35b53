// Whether a Unix-domain socket file has a live listener behind it. A server checks this before it
// removes a socket file left at its path, so that a running copy's socket is never taken over.
#pragma once

#include <QString>
#include <optional>
#include <sys/types.h>

namespace UnixSocketProbe {

// True when a stream connection to `path` is accepted right now.
bool isLive(const QString& path);
// True when the peer of the connected socket `fd` runs as this process's user.
bool peerIsSameUser(int fd);
// The peer's pid when it runs as this process's user; nothing otherwise.
std::optional<pid_t> sameUserPeer(int fd);

}  // namespace UnixSocketProbe
