// The ambrel-claude launcher: starts one agent CLI session in the current folder with ferrule as
// its MCP server in channel mode, after dealing with the channel sessions already open there.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

struct ProcessValues;

namespace Launcher {

// The registry entries of `live` whose "cwd" is exactly `folder`.
std::vector<nlohmann::json> sessionsIn(const std::vector<nlohmann::json>& live,
                                       const std::string& folder);

// The --mcp-config document: one server, SERVER_NAME, running `command` with no arguments and
// the environment `env`.
nlohmann::ordered_json mcpConfig(const std::string& command, const nlohmann::ordered_json& env);

// The agent's command line: claude, the channel flags, --mcp-config `configPath`, then the
// passthrough words.
std::vector<std::string> agentCommandLine(const std::string& configPath,
                                          const std::vector<std::string>& passthrough);

// Runs the launcher; never returns (PtyProxy ends the process).
[[noreturn]] void runLaunch(ProcessValues& values, bool take,
                            const std::vector<std::string>& passthrough);

}  // namespace Launcher
