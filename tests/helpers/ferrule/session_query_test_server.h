// A small real session-query server for the tests: a Unix-socket listener on its own thread that
// speaks the app's request and answer format (one JSON request line in, one compact JSON answer
// line out, then the connection closes). It records what it received.
#pragma once

#include <atomic>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

class SessionQueryTestServer {
 public:
  enum class Behaviour {
    Answer,       // answer like the app (see answer())
    Scripted,     // write the scripted pieces instead, pausing between them
    Silent,       // read the request, then never answer
    CloseAtOnce,  // close each connection without reading it
  };

  explicit SessionQueryTestServer(std::string socketPath = defaultSocketPath(),
                                  Behaviour behaviour = Behaviour::Answer);
  ~SessionQueryTestServer();

  // $HOME/.ambrel/sessions.sock; creates $HOME/.ambrel (0700).
  static std::string defaultSocketPath();

  // The app's answer to one request's bytes, with its line feed.
  static std::string answer(const std::string& request);

  // Scripted replies: these pieces, written one by one; the connection closes after the last.
  void setScript(std::vector<std::string> pieces);

  // The requests received so far, parsed (a request that is not JSON is kept as a string).
  std::vector<nlohmann::json> requests() const;
  int connections() const { return connections_.load(); }
  const std::string& path() const { return path_; }

 private:
  void run();
  void serve(int fd);
  bool waitReadable(int fd) const;

  std::string path_;
  Behaviour behaviour_;
  int listenFd_ = -1;
  int stopPipe_[2] = {-1, -1};
  std::atomic<int> connections_{0};
  mutable std::mutex mutex_;
  std::vector<nlohmann::json> requests_;
  std::vector<std::string> script_;
  std::thread thread_;
};
