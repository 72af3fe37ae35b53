#include "decision_output.h"

namespace DecisionOutput {
namespace {

nlohmann::json wrap(nlohmann::json specific) {
  return nlohmann::json{{"hookSpecificOutput", std::move(specific)}};
}

}  // namespace

nlohmann::json allowOutput(const nlohmann::json& updatedPermissions) {
  nlohmann::json decision{{"behavior", "allow"}};
  if (updatedPermissions.is_array() && !updatedPermissions.empty()) decision["updatedPermissions"] = updatedPermissions;
  return wrap({{"hookEventName", "PermissionRequest"}, {"decision", std::move(decision)}});
}

nlohmann::json denyOutput(const std::string& message, bool interrupt) {
  nlohmann::json decision{{"behavior", "deny"}, {"message", message}};
  if (interrupt) decision["interrupt"] = true;
  return wrap({{"hookEventName", "PermissionRequest"}, {"decision", std::move(decision)}});
}

nlohmann::json askQuestionOutput(const nlohmann::json& toolInput, const nlohmann::json& answers) {
  nlohmann::json updated = toolInput.is_object() ? toolInput : nlohmann::json::object();
  updated["answers"] = answers.is_object() ? answers : nlohmann::json::object();
  return wrap({{"hookEventName", "PreToolUse"},
               {"permissionDecision", "allow"},
               {"updatedInput", std::move(updated)}});
}

std::optional<std::string> encode(const nlohmann::json& output) {
  try {
    return output.dump();
  } catch (const nlohmann::json::exception&) {
    return std::nullopt;  // text that is not UTF-8
  }
}

}  // namespace DecisionOutput
