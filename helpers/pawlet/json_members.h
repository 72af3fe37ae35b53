// Reading members of the agent's and the app's JSON objects leniently: a missing member, or one
// of another type, counts as absent.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

namespace JsonMembers {

// The member's text, or null when it is missing or not a string.
const std::string* text(const nlohmann::json& object, const char* key);
// The member's text, or the empty string.
std::string textOrEmpty(const nlohmann::json& object, const char* key);

}  // namespace JsonMembers
