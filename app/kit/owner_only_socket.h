// A Unix-domain stream socket that only its owner can reach, listening at a path: the one way the
// app's local servers bind, so that each gets the same checks in the same order.
#pragma once

#include <QString>

namespace OwnerOnlySocket {

struct Listening {
  // The step that failed, if any; `error` is its errno (ENAMETOOLONG and EADDRINUSE for the first two).
  enum class Failure { none, pathTooLong, inUse, socket, bind, listen };
  int fd = -1;  // non-blocking and close-on-exec; the caller owns it
  Failure failed = Failure::none;
  int error = 0;
};

// Binds under umask 077 (the socket is 0600 from birth) and listens. A path that does not fit
// sun_path fails rather than being cut, and a socket another process still listens on is never
// taken over: only a stale file at the path is removed.
Listening listen(const QString& path, int backlog = 8);

}  // namespace OwnerOnlySocket
