// The client side of the app's session-query socket: each session tool call becomes one JSON
// request line on ~/.ambrel/sessions.sock, and the app's one-line answer is the tool's text.
#pragma once

#include <chrono>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

class SessionQueryClient {
 public:
  // The app answers from its main thread; one that does not answer in this time is treated as
  // stuck rather than waited on for good.
  static constexpr std::chrono::milliseconds kDefaultTimeout{30000};

  static constexpr const char* kNotRunningText =
      R"({"error":"the ambrel app is not running, so session context is unavailable"})";
  static constexpr const char* kEncodeFailedText = R"({"error":"could not encode request"})";
  static constexpr const char* kSocketFailedText = R"({"error":"socket() failed"})";
  static constexpr const char* kEmptyReplyText = R"({"error":"empty response from the app"})";
  static constexpr const char* kTimedOutText =
      R"({"error":"the ambrel app did not answer in time, so session context is unavailable"})";

  explicit SessionQueryClient(std::string socketPath = sessionQuerySocket(),
                              std::chrono::milliseconds timeout = kDefaultTimeout);

  // The home folder followed by "/.ambrel/sessions.sock".
  static std::string sessionQuerySocket();

  // The app operation a tool name maps to; none for a name that is not one of the thirteen.
  static std::optional<std::string> operationFor(const std::string& toolName);

  // The request object for one call: `op`, the argument keys of the right type, `caller_pid`.
  static nlohmann::json requestFor(const std::string& op, const nlohmann::json& args,
                                   long callerPid);

  // The tool's result text: the app's trimmed answer, or one of the error texts above. Never
  // throws; blocks until the app answers, closes the connection or the time-out passes.
  std::string callSessionTool(const std::string& name, const nlohmann::json& args) const;

 private:
  std::string socketPath_;
  std::chrono::milliseconds timeout_;
};
