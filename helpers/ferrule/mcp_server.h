// ferrule as the agent's MCP server over standard input and output.
#pragma once

#include <cstddef>

class MessageHandler;
class Output;
struct ProcessValues;

namespace McpServer {

// A longer input line is answered with an error and dropped, never buffered whole.
constexpr size_t kMaxLineBytes = 4 * 1024 * 1024;

// Picks the mode from ZB_TOOLS_ONLY and serves until standard input ends; never returns.
[[noreturn]] void runServer(ProcessValues& values);

// The standard-input reader: handles each non-empty line in arrival order, one at a time, until
// end of input. Ill-formed UTF-8 is replaced by U+FFFD before the line is handled.
void readMessages(int inputFd, MessageHandler& handler, size_t maxLineBytes = kMaxLineBytes);

}  // namespace McpServer
