// The thirteen session tools as the agent sees them in tools/list: name, description and input
// schema; and the four read-only tools offered to an agent under the Tendrel supervisor.
#pragma once

#include <nlohmann/json.hpp>
#include <set>
#include <string>

namespace SessionTools {

// All thirteen tool entries, in their fixed order.
const nlohmann::json& sessionTools();

// The input schema: type "object", the properties and the required names (both always present).
nlohmann::json schema(nlohmann::json properties, nlohmann::json required);

// What tools/list announces: the Tendrel subset when ZB_TENDREL_TOOLS is exactly "1", else all.
nlohmann::json exposedSessionTools();

// list_sessions, session_activity, session_cost, session_files.
const std::set<std::string>& tendrelToolNames();

}  // namespace SessionTools
