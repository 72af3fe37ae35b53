// The fake agent's one-shot modes (-p and the listing commands): see README.md.
#pragma once

#include <string>

namespace fake_claude_print {

// Runs the -p mode chosen by FAKE_CLAUDE_PRINT and returns the exit status. `records` is the
// folder of the fake's records, `pid` this process's id as text.
int run(const std::string& records, const std::string& pid);

// True for the listing commands: "mcp list", "plugin …".
bool isListing(int argc, char** argv);
// Logs the call as "<cwd>\t<arguments>" in <records>/calls.log, prints the fixture that
// FAKE_CLAUDE_MCP_LIST or FAKE_CLAUDE_PLUGINS names, and ends as FAKE_CLAUDE_CALL_* choose.
int runListing(const std::string& records, const std::string& pid, const std::string& cwd, int argc, char** argv);

}  // namespace fake_claude_print
