// The one exchange with the app over the hook socket: connect, send one JSON line, read one line
// back. Every mode of pawlet talks to the app through this.
#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace HookSocketClient {

// Whether the path names an existing file of the socket type.
bool isSocket(const std::string& path);

// The receive time-out in whole seconds for a wait: the fraction dropped, but never under one
// second (a zero time-out would mean no time-out at all) and never beyond what a time-out holds.
long timeoutSeconds(double wait);

// Connects to `socketPath`, checks that the listener runs as this user, writes `line` and a
// newline, and reads until a newline, end of file or the time-out (which bounds each read).
// The result is the first non-empty line of the reply when it is a JSON object; nothing when the
// socket cannot be reached, the peer is another user, the app closes without a line, or the line
// is not a JSON object.
std::optional<nlohmann::json> socketRoundtrip(const std::string& socketPath, const std::string& line,
                                              double wait);

// The first non-empty line of a reply as a JSON object, or nothing (split out for tests).
std::optional<nlohmann::json> parseReply(const std::string& bytes);

}  // namespace HookSocketClient
