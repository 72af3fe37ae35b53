// A small hook-socket listener for tests: real Unix socket, one line in per connection, and a
// scripted answer (a line, a line in several writes, no line at all, or no answer until the
// client hangs up).
#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class FakeHookServer {
 public:
  struct Reply {
    std::vector<std::string> chunks;  // written one after another with a short pause between
    bool hold = false;                // write nothing and keep the connection until the client closes
  };
  static Reply line(const std::string& text) { return Reply{{text + "\n"}, false}; }
  static Reply closeWithoutLine() { return Reply{}; }
  static Reply holdOpen() { return Reply{{}, true}; }

  explicit FakeHookServer(std::string path);
  ~FakeHookServer();

  // Listens at the path (mode 0600); false when that fails.
  bool start();
  void setReply(std::function<Reply(const std::string& line)> reply);
  // Closes every connection as soon as it is accepted, before reading a byte.
  void setCloseOnAccept(bool close) { closeOnAccept_ = close; }
  std::vector<std::string> lines() const;
  int connections() const { return connections_.load(); }
  const std::string& path() const { return path_; }

 private:
  void acceptLoop();
  void serve(int fd);

  std::string path_;
  int listenFd_ = -1;
  int wakeFds_[2] = {-1, -1};
  std::thread acceptThread_;
  mutable std::mutex mutex_;
  std::vector<std::thread> workers_;
  std::vector<std::string> lines_;
  std::function<Reply(const std::string&)> reply_;
  std::atomic<int> connections_{0};
  std::atomic<bool> stopping_{false};
  std::atomic<bool> closeOnAccept_{false};
};
