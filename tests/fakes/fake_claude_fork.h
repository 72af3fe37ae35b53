// The fake agent's making of a fork's own session in print mode (see README.md).
#pragma once

#include <optional>
#include <string>

namespace fake_claude_fork {

// For `-p --resume P --fork-session --session-id F [--resume-session-at X] "/rename NAME"`: writes
// F's transcript in the folder's project folder from P's records (up to and with the one whose
// "uuid" is X), each with "sessionId" F, and a local-command record; prints what the agent prints
// and gives the exit status. Nothing for any other call.
std::optional<int> makeSession(int argc, char** argv, const std::string& home, const std::string& cwd);

}  // namespace fake_claude_fork
