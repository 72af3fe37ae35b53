// The MCP protocol of ferrule's server modes: one JSON-RPC line in, at most one reply out.
#pragma once

#include <cstddef>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

class Output;
class SessionQueryClient;
struct ProcessValues;

class MessageHandler {
 public:
  // Deeper input is dropped like malformed input: echoing a deeper id would overflow the stack
  // of the serialiser.
  static constexpr int kMaxNesting = 256;

  MessageHandler(Output& output, const ProcessValues& values, const SessionQueryClient& client);

  // Handles one line without its line end. Malformed input (not JSON, not an object, no string
  // method, no id or a null id) gets no reply; an unknown method gets error -32601.
  void handleLine(std::string_view line);

  // Answers a line that was longer than the reader's bound with an invalid-request error; the
  // id could not be read, so it is null.
  void rejectOverlongLine(size_t maxLineBytes);

  // The four paragraphs given to the agent in the tools-only handshake.
  static std::string instructions();

 private:
  nlohmann::json initializeResult(const nlohmann::json& params);
  nlohmann::json toolCallResult(const nlohmann::json& params);

  Output& output_;
  const ProcessValues& values_;
  const SessionQueryClient& client_;
};
