// How a channel-mode server ends: it removes its own files and leaves with _exit. No exit hook or
// static destructor runs, since connection threads may still be serving when the end comes.
#pragma once

#include <string>

namespace ChannelCleanup {

// The token file published at start; removed at every end except a termination signal.
void setTokenPath(const std::string& path);
// This server's registry file, once published; removed at every end.
void setRegistryPath(const std::string& path);

// Removes the registry file, then the token file, and ends the process with `status`.
[[noreturn]] void finish(int status);

// SIGTERM, SIGINT and SIGHUP remove the registry file (not the token file) and end the process
// with status 0; the handler only unlinks and calls _exit.
void installSignalCleanup();

}  // namespace ChannelCleanup
