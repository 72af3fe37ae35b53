// The only writers of ferrule's two streams. Standard output carries compact JSON-RPC messages,
// one per line; standard error carries one-line console messages for people.
#pragma once

#include <map>
#include <mutex>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>

class Output {
 public:
  Output(int outFd, int errFd);

  // The process's standard output and standard error.
  static Output& standard();

  // Writes one message as compact JSON and a line feed; a message that cannot be serialised is
  // dropped silently.
  void emit(const nlohmann::json& message);

  // Writes the channel notification carrying text pushed into the session; `meta` is left out
  // when empty.
  void pushToChannel(const std::string& content,
                     const std::map<std::string, std::string>& meta = {});

  // Writes one console line (the text and a line feed) in a single write.
  void logErr(std::string_view text);

 private:
  int outFd_;
  int errFd_;
  // Keeps every message whole on its line when a reply and a push meet.
  std::mutex stdoutLock_;
};
