// The decision objects hook mode prints for the agent, and the one way they are written.
#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace DecisionOutput {

inline constexpr const char* defaultDenyMessage = "Negado via ambrel";
inline constexpr const char* passMessage = "Cancelado via ambrel";

// {"hookSpecificOutput":{"hookEventName":"PermissionRequest","decision":{"behavior":"allow"}}},
// with "updatedPermissions" (the agent's permission updates, which it applies and keeps) only for a
// non-empty array.
nlohmann::json allowOutput(const nlohmann::json& updatedPermissions = nlohmann::json::array());
// The permission deny; "interrupt": true only when asked for, never "interrupt": false.
nlohmann::json denyOutput(const std::string& message, bool interrupt = false);
// The question tool's answer: its input again, with "answers" set to the given answers.
nlohmann::json askQuestionOutput(const nlohmann::json& toolInput, const nlohmann::json& answers);

// Compact JSON with no newline after it; nothing when the object cannot be encoded.
std::optional<std::string> encode(const nlohmann::json& output);

}  // namespace DecisionOutput
