// Whole writes to a descriptor: short counts and EINTR are retried, so a line or a keystroke is
// never cut by a signal or a full pipe.
#pragma once

#include <string_view>

namespace FdWriter {

// Writes every byte; false on the first error (the rest is then not written).
bool writeAll(int fd, std::string_view bytes);

// The same for a socket, with MSG_NOSIGNAL: a peer that has gone is an error, not a SIGPIPE.
bool sendAll(int fd, std::string_view bytes);

}  // namespace FdWriter
