// The channel-mode and launcher figures of ferrule: push round trips through the loopback
// endpoint, and the launcher's relay against a direct read of the same pseudo-terminal output.
#pragma once

#include <string>

namespace ChannelBench {

// Push round trip, median and p99, alone and with 32 concurrent pushers.
int pushes(const std::string& ferrule, const std::string& home);

// 100 MB from the fake agent and one keystroke's echo, through the launcher and directly.
int launcher(const std::string& ferrule, const std::string& fakeClaude, const std::string& home);

}  // namespace ChannelBench
