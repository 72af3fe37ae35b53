// Runs the agent CLI in a pseudo-terminal of its own and sits between it and the user's terminal:
// keystrokes in, screen out, window size and termination signals passed on; the inject socket
// types into the same terminal. When the agent has ended it puts the user's terminal back, removes
// its files and exits with the agent's status.
#pragma once

#include <string>
#include <vector>

struct ProcessValues;

namespace PtyProxy {

// One read of either side moves at most this much: a screenful of output in one pass.
constexpr size_t kRelayBytes = 65536;
constexpr int kPollMs = 1000;
// A forwarded termination signal is followed by SIGKILL when the agent is still there after this.
constexpr int kKillAfterMs = 3000;
// After the agent is collected its terminal is read until EOF, or until this long passes with no
// output (a background process of the agent may hold the terminal open).
constexpr int kDrainQuietMs = 250;

// `argv` is the agent's command line, "claude" first; `configPath` the --mcp-config file that goes
// with the session. Exits with the agent's status: its exit code, 128 + its signal, 127 when
// "claude" could not be run, 1 when no pseudo-terminal could be made.
[[noreturn]] void runProxy(ProcessValues& values, const std::vector<std::string>& argv,
                           const std::string& injectPath, const std::string& configPath);

}  // namespace PtyProxy
