// Whether a Unix-domain socket file has a live listener behind it. A server checks this before it
// removes a socket file left at its path, so that a running copy's socket is never taken over.
#pragma once

#include <QString>

namespace UnixSocketProbe {

// True when a stream connection to `path` is accepted right now.
bool isLive(const QString& path);
// True when the peer of the connected socket `fd` runs as this process's user.
bool peerIsSameUser(int fd);

}  // namespace UnixSocketProbe
