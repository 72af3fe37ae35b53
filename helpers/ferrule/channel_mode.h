// The channel-mode start of the MCP server: publish the session's token, open the loopback push
// endpoint, publish the registry entry, then serve MCP on standard input and pushes on the port.
#pragma once

struct ProcessValues;

namespace ChannelMode {

// Never returns: every end removes the server's files itself (ChannelCleanup) and _exits.
[[noreturn]] void run(ProcessValues& values);

}  // namespace ChannelMode
