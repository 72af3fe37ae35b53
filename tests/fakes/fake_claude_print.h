// The fake agent's headless mode (-p): see README.md.
#pragma once

#include <string>

namespace fake_claude_print {

// Runs the -p mode chosen by FAKE_CLAUDE_PRINT and returns the exit status. `records` is the
// folder of the fake's records, `pid` this process's id as text.
int run(const std::string& records, const std::string& pid);

}  // namespace fake_claude_print
