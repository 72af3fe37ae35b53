#include "ferrule/launcher.h"

#include <limits.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "ferrule/channel_registry.h"
#include "ferrule/channel_token.h"
#include "ferrule/executable_path.h"
#include "ferrule/inject_socket.h"
#include "ferrule/output.h"
#include "ferrule/private_file.h"
#include "ferrule/process_values.h"
#include "ferrule/pty_proxy.h"
#include "ferrule/session_takeover.h"
#include "ferrule/state_folder.h"
#include "language/helper_language.h"

namespace Launcher {
namespace {

using HelperLanguage::say;
using nlohmann::json;
using nlohmann::ordered_json;

std::string currentFolder() {
  char buffer[PATH_MAX];
  return ::getcwd(buffer, sizeof buffer) ? buffer : "";
}

// Tells of the sessions already open in the folder, or ends them for --take.
void handleOpenSessions(const std::vector<json>& open, bool take, Output& output) {
  if (open.empty()) return;
  const std::string count = std::to_string(open.size());
  if (!take) {
    output.logErr(say({"ℹ️  Já existe sessão-canal nesta pasta ({}).",
                       "ℹ️  A channel session is already open in this folder ({})."}, {count}));
    output.logErr(say({"   Subindo mais uma — cada uma tem porta e socket próprios.",
                       "   Starting one more — each has its own port and socket."}));
    output.logErr(say({"   Use 'ambrel-claude --take' se a intenção era substituir a que está aberta.",
                       "   Use 'ambrel-claude --take' if you meant to replace the one that is open."}));
    return;
  }
  output.logErr(say({"→ --take: encerrando {} sessão(ões) desta pasta…", "→ --take: ending {} session(s) of this folder…"},
                    {count}));
  for (const json& entry : open) SessionTakeover::endSession(entry);
  std::this_thread::sleep_for(std::chrono::milliseconds(400));
  ChannelRegistry::pruneRegistry();
}

// The environment of the MCP server the agent will start, in the order the document lists it.
ordered_json serverEnvironment(const std::string& folder, const std::string& instance,
                               const std::string& injectPath, Output& output) {
  ordered_json env = {
      {"ZB_LAUNCH_CWD", folder},
      {"ZB_INSTANCE", instance},
      {"ZB_INJECT_SOCK", injectPath},
      {"ZB_LAUNCHER_PID", std::to_string(::getpid())},
  };
  if (const char* port = std::getenv("ZB_CHANNEL_PORT")) env["ZB_CHANNEL_PORT"] = port;
  if (const char* token = std::getenv("ZB_CHANNEL_TOKEN")) {
    env["ZB_CHANNEL_TOKEN"] = token;
  } else if (const std::optional<std::string> fresh = ChannelToken::makeToken()) {
    env["ZB_CHANNEL_TOKEN"] = *fresh;
  } else {
    output.logErr(say(ChannelToken::kNoRandomBytesLine));
    std::exit(1);
  }
  return env;
}

// Writes the document where only the user can read it (it carries the token, which must not go
// on a command line anyone can read in /proc); false when that fails.
bool writeConfig(const ordered_json& document, const std::string& path) {
  std::string text;
  try {
    text = document.dump(-1, ' ', false, json::error_handler_t::strict);
  } catch (const json::exception&) {
    return false;
  }
  return PrivateFile::replace(path, text);
}

}  // namespace

std::vector<json> sessionsIn(const std::vector<json>& live, const std::string& folder) {
  std::vector<json> kept;
  for (const json& entry : live) {
    const auto cwd = entry.find("cwd");
    if (cwd != entry.end() && cwd->is_string() && cwd->get_ref<const std::string&>() == folder)
      kept.push_back(entry);
  }
  return kept;
}

ordered_json mcpConfig(const std::string& command, const ordered_json& env) {
  ordered_json server = {{"command", command}, {"args", ordered_json::array()}, {"env", env}};
  ordered_json servers = ordered_json::object();
  servers[std::string(ProcessValues::SERVER_NAME)] = std::move(server);
  return {{"mcpServers", std::move(servers)}};
}

std::vector<std::string> agentCommandLine(const std::string& configPath,
                                          const std::vector<std::string>& passthrough) {
  std::vector<std::string> argv = {"claude", "--dangerously-load-development-channels",
                                   "server:" + std::string(ProcessValues::SERVER_NAME),
                                   "--mcp-config", configPath};
  argv.insert(argv.end(), passthrough.begin(), passthrough.end());
  return argv;
}

void runLaunch(ProcessValues& values, bool take, const std::vector<std::string>& passthrough) {
  Output& output = Output::standard();
  const std::string folder = currentFolder();
  ChannelRegistry::pruneRegistry();
  handleOpenSessions(sessionsIn(ChannelRegistry::liveRegistry(), folder), take, output);

  // Every launch is a new instance, whatever ZB_INSTANCE the shell has.
  values.gInstance = ProcessValues::makeUUID();
  const std::string injectPath = InjectSocket::injectSockPath(values.gInstance);
  const ordered_json env = serverEnvironment(folder, values.gInstance, injectPath, output);
  const std::string configPath = StateFolder::mcpDir() + "/" + values.gInstance + ".json";
  if (!writeConfig(mcpConfig(ExecutablePath::realBinaryPath(), env), configPath)) {
    output.logErr(say({"falha ao montar --mcp-config", "could not write --mcp-config"}));
    std::exit(1);
  }

  output.logErr(say({"ambrel-claude → claude + canal (projeto: {})", "ambrel-claude → claude + channel (project: {})"},
                    {ProcessValues::lastPathComponent(folder)}));
  output.logErr(say({"  responda '1' na confirmação do canal de desenvolvimento · não use Ctrl-Z",
                     "  answer '1' when asked to confirm the development channel · do not use Ctrl-Z"}));
  PtyProxy::runProxy(values, agentCommandLine(configPath, passthrough), injectPath, configPath);
}

}  // namespace Launcher
