#include "ferrule/output.h"

#include <unistd.h>

#include <nlohmann/json.hpp>

#include "ferrule/fd_writer.h"

Output::Output(int outFd, int errFd) : outFd_(outFd), errFd_(errFd) {}

Output& Output::standard() {
  static Output output(STDOUT_FILENO, STDERR_FILENO);
  return output;
}

void Output::emit(const nlohmann::json& message) {
  std::string line;
  try {
    line = message.dump(-1, ' ', false, nlohmann::json::error_handler_t::strict);
  } catch (const nlohmann::json::exception&) {
    return;
  }
  line.push_back('\n');
  // One write for the message and its line feed: the line never splits between two writers.
  std::lock_guard<std::mutex> lock(stdoutLock_);
  FdWriter::writeAll(outFd_, line);
}

void Output::pushToChannel(const std::string& content,
                           const std::map<std::string, std::string>& meta) {
  nlohmann::json params = {{"content", content}};
  if (!meta.empty()) params["meta"] = meta;
  emit({{"jsonrpc", "2.0"},
        {"method", "notifications/claude/channel"},
        {"params", std::move(params)}});
}

void Output::logErr(std::string_view text) {
  std::string line(text);
  line.push_back('\n');
  FdWriter::writeAll(errFd_, line);
}
