#include "ferrule/message_handler.h"

#include <cstdlib>
#include <cstring>

#include "ferrule/output.h"
#include "ferrule/process_values.h"
#include "ferrule/session_query_client.h"
#include "ferrule/session_tools.h"

namespace {

using nlohmann::json;

struct TooDeep {};

// Parses one message; discarded for anything that is not JSON or nests too deeply.
json parseMessage(std::string_view line) {
  const json::parser_callback_t limitDepth = [](int depth, json::parse_event_t, json&) {
    if (depth > MessageHandler::kMaxNesting) throw TooDeep{};
    return true;
  };
  try {
    return json::parse(line.begin(), line.end(), limitDepth, false);
  } catch (const TooDeep&) {
    return json(json::value_t::discarded);
  }
}

bool toolsOnly() {
  const char* flag = std::getenv("ZB_TOOLS_ONLY");
  return flag && std::strcmp(flag, "1") == 0;
}

}  // namespace

MessageHandler::MessageHandler(Output& output, const ProcessValues& values,
                               const SessionQueryClient& client)
    : output_(output), values_(values), client_(client) {}

std::string MessageHandler::instructions() {
  static const char* const kParagraphs[] = {
      R"~(ambrel sees two things your own tools cannot.)~",
      R"~(1. THE USER'S INTEGRATED TERMINAL: the shell they keep in the cockpit drawer of this card. `terminal_read` shows what is on it, scrollback included; `terminal_write` types into it without pressing Enter. That screen reaches your context NO other way -- what they type there is not in your history, and your Bash tool is a different shell in a different process. The user has many names for it and they ALL mean this same shell: integrated terminal, aggregated terminal, drawer, child terminal, the session's terminal, my terminal, the terminal, and in Portuguese `terminal integrado`, `terminal agregado`, `gaveta`, `terminal filho`, `terminal da sessão`, `meu terminal`, `o terminal`. "The session's terminal" is the shell attached to your card, never the TUI you are drawn inside. Any of those names, and any other phrasing pointing at a terminal, means these tools: not your Bash, and not a code block in your reply. DO NOT ASK FIRST. Not which terminal, not whether to write, not for permission. Typing is not submitting, so write it and say in one line where you put it. Asking spends a turn of theirs to avoid something that costs one keystroke to undo.)~",
      R"~(2. WHAT THE OTHER SESSIONS ARE DOING: `list_sessions` and `session_activity` answer what they are working on and whether it is worth interrupting, which `ListAgents` does not.)~",
      R"~(Everything here is read-only except `terminal_write`, and that one never submits, so the user reviews before anything runs.)~",
  };
  std::string text;
  for (const char* paragraph : kParagraphs) {
    if (!text.empty()) text += "\n\n";
    text += paragraph;
  }
  return text;
}

void MessageHandler::handleLine(std::string_view line) {
  const json message = parseMessage(line);
  if (!message.is_object()) return;
  const auto method = message.find("method");
  if (method == message.end() || !method->is_string()) return;
  const auto id = message.find("id");
  if (id == message.end() || id->is_null()) return;

  const std::string& name = method->get_ref<const std::string&>();
  const auto paramsFound = message.find("params");
  const json params =
      paramsFound != message.end() && paramsFound->is_object() ? *paramsFound : json::object();

  json reply = {{"jsonrpc", "2.0"}, {"id", *id}};
  if (name == "initialize") {
    reply["result"] = initializeResult(params);
    output_.emit(reply);
    output_.logErr(
        "MCP initialize (proto=" + reply["result"]["protocolVersion"].get<std::string>() + ") — " +
        (toolsOnly() ? "só-tools" : "canal declarado") + " (projeto: " + values_.projectName + ")");
    return;
  }
  if (name == "tools/list") {
    reply["result"] = {{"tools", SessionTools::exposedSessionTools()}};
  } else if (name == "tools/call") {
    reply["result"] = toolCallResult(params);
  } else if (name == "resources/list") {
    reply["result"] = {{"resources", json::array()}};
  } else if (name == "prompts/list") {
    reply["result"] = {{"prompts", json::array()}};
  } else if (name == "ping") {
    reply["result"] = json::object();
  } else {
    reply["error"] = {{"code", -32601}, {"message", "Method not found: " + name}};
  }
  output_.emit(reply);
}

void MessageHandler::rejectOverlongLine(size_t maxLineBytes) {
  const std::string limit = std::to_string(maxLineBytes);
  output_.emit(
      {{"jsonrpc", "2.0"},
       {"id", nullptr},
       {"error",
        {{"code", -32600}, {"message", "Invalid Request: line longer than " + limit + " bytes"}}}});
  output_.logErr("✗ linha de entrada com mais de " + limit + " bytes — descartada");
}

json MessageHandler::initializeResult(const json& params) {
  const auto requested = params.find("protocolVersion");
  const std::string version = requested != params.end() && requested->is_string()
                                  ? requested->get<std::string>()
                                  : std::string(ProcessValues::DEFAULT_PROTOCOL);
  json result = {
      {"protocolVersion", version},
      {"serverInfo",
       {{"name", ProcessValues::SERVER_NAME}, {"version", ProcessValues::SERVER_VERSION}}}};
  if (toolsOnly()) {
    result["capabilities"] = {{"tools", json::object()}};
    result["instructions"] = instructions();
  } else {
    result["capabilities"] = {{"experimental", {{"claude/channel", json::object()}}}};
  }
  return result;
}

json MessageHandler::toolCallResult(const json& params) {
  const auto nameFound = params.find("name");
  const std::string name =
      nameFound != params.end() && nameFound->is_string() ? nameFound->get<std::string>() : "";
  const auto argsFound = params.find("arguments");
  const json args =
      argsFound != params.end() && argsFound->is_object() ? *argsFound : json::object();
  const std::string text = client_.callSessionTool(name, args);
  return {{"content", json::array({{{"type", "text"}, {"text", text}}})}};
}
