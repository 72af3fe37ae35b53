#include "control_modes.h"

#include <nlohmann/json.hpp>

#include "hook_socket_client.h"

namespace ControlModes {
namespace {

// Command-line words may hold bytes that are not UTF-8; those become U+FFFD.
std::string jsonString(const std::string& text) {
  return nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace

std::string controlRequest(const std::string& action, const std::string& decision) {
  return "{\"control\":" + jsonString(action) + ",\"decision\":" + jsonString(decision) + "}";
}

Result runStatus(const Config& config) {
  if (HookSocketClient::socketRoundtrip(config.socketPath, R"({"control":"status"})", statusWait))
    return {0, "app ouvindo\n"};
  return {1, "app não está ouvindo\n"};
}

Result runControl(const Config& config, const std::string& action, const std::string& decision) {
  const auto reply =
      HookSocketClient::socketRoundtrip(config.socketPath, controlRequest(action, decision), controlWait);
  if (!reply) return {0, "sem resposta\n"};
  return {0, reply->dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n"};
}

}  // namespace ControlModes
