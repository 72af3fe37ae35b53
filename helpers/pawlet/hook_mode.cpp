#include "hook_mode.h"

#include <nlohmann/json.hpp>
#include <optional>

#include "allow_rules.h"
#include "decision_output.h"
#include "hook_socket_client.h"
#include "json_members.h"
#include "permission_updates.h"

namespace HookMode {
namespace {

constexpr double kStopWait = 2;

using nlohmann::json;

json memberOfType(const json& object, const char* key, json::value_t type, json fallback) {
  const auto it = object.find(key);
  return it != object.end() && it->type() == type ? *it : std::move(fallback);
}

// The input again as one compact line; nothing when it cannot be encoded.
std::optional<std::string> encodeLine(const json& input) {
  try {
    return input.dump();
  } catch (const json::exception&) {
    return std::nullopt;
  }
}

// Sends the event to the app when its socket is there; the reply, or nothing.
std::optional<json> askApp(const Config& config, const json& input, double wait) {
  if (!HookSocketClient::isSocket(config.socketPath)) return std::nullopt;
  const std::optional<std::string> line = encodeLine(input);
  if (!line) return std::nullopt;
  return HookSocketClient::socketRoundtrip(config.socketPath, *line, wait);
}

std::string answerOf(const std::optional<json>& reply) {
  return reply ? JsonMembers::textOrEmpty(*reply, "decision") : std::string();
}

// The rules the app's prompt showed: "permission_rules" for a compound command, else "permission_rule".
std::vector<std::string> appRules(const json& reply) {
  std::vector<std::string> rules;
  for (const json& rule : memberOfType(reply, "permission_rules", json::value_t::array, json::array()))
    if (rule.is_string()) rules.push_back(rule.get<std::string>());
  if (rules.empty()) rules.push_back(JsonMembers::textOrEmpty(reply, "permission_rule"));
  return rules;
}

std::string printed(const json& output) { return DecisionOutput::encode(output).value_or(std::string()); }

std::string question(const Config& config, const json& input, const json& toolInput) {
  const std::optional<json> reply = askApp(config, input, config.questionWait);
  if (answerOf(reply) != "answer") return {};
  const json answers = memberOfType(*reply, "answers", json::value_t::object, json::object());
  return printed(DecisionOutput::askQuestionOutput(toolInput, answers));
}

std::string permission(const Config& config, const json& input, const json& toolInput) {
  const std::string tool = JsonMembers::textOrEmpty(input, "tool_name");
  const std::string cwd = JsonMembers::textOrEmpty(input, "cwd");
  // Only the real command text may meet a rule, never the description that stands in for it.
  const std::string command = JsonMembers::textOrEmpty(toolInput, "command");
  if (!cwd.empty() && !command.empty() && AllowRules::checkAllow(config.home, cwd, tool, command))
    return printed(DecisionOutput::allowOutput());

  const std::optional<json> reply = askApp(config, input, config.waitSeconds);
  const std::string decision = answerOf(reply);
  if (decision == "allow") return printed(DecisionOutput::allowOutput());
  if (decision == "allow_always") {
    // The agent keeps the rules itself (in the project's local settings) when they come back in
    // the allow decision: the rule the app's prompt showed, and the agent's own local suggestions.
    const json suggestions = memberOfType(input, "permission_suggestions", json::value_t::array, json::array());
    return printed(DecisionOutput::allowOutput(PermissionUpdates::forAllowAlways(suggestions, appRules(*reply))));
  }
  if (decision == "deny") {
    const std::string message = JsonMembers::textOrEmpty(*reply, "message");
    return printed(DecisionOutput::denyOutput(message.empty() ? DecisionOutput::defaultDenyMessage : message));
  }
  if (decision == "pass") return printed(DecisionOutput::denyOutput(DecisionOutput::passMessage, true));
  return {};
}

}  // namespace

std::string handleHook(const Config& config, const std::string& input) {
  if (input.empty()) return {};
  const json event = json::parse(input, nullptr, false);
  if (event.is_discarded() || !event.is_object()) return {};
  const std::string kind = JsonMembers::textOrEmpty(event, "hook_event_name");
  if (kind == "Stop") {
    askApp(config, event, kStopWait);  // the app's reply carries nothing for the agent
    return {};
  }
  const std::string tool = JsonMembers::textOrEmpty(event, "tool_name");
  const json toolInput = memberOfType(event, "tool_input", json::value_t::object, json::object());
  if (kind == "PreToolUse" && tool == "AskUserQuestion") return question(config, event, toolInput);
  if (kind == "PermissionRequest" && tool != "AskUserQuestion") return permission(config, event, toolInput);
  return {};
}

}  // namespace HookMode
