// The launcher's inject socket ~/.ambrel/inject-<first 8 characters of the instance>.sock: the
// bytes a client writes are typed into the agent's terminal as they are. They are keystrokes, so
// only the user's own processes get through.
#pragma once

#include <chrono>
#include <mutex>
#include <string>

class InjectSocket {
 public:
  static constexpr int kBacklog = 4;
  static constexpr size_t kReadBytes = 4096;
  // A client that sends nothing for this long is closed.
  static constexpr std::chrono::seconds kIdleTimeout{10};

  // stateDir() + "/inject-" + the first 8 characters of `instance` (all of it when shorter) +
  // ".sock"; creates the state folder.
  static std::string injectSockPath(const std::string& instance);

  // Removes whatever is at `path` and listens there (mode 0600 from the start). Must run before
  // any thread exists, since it changes the process's umask for the bind. False when there is no
  // socket: the path does not fit a socket address (it is never cut) or bind or listen failed.
  bool open(const std::string& path);

  // Accepts connections on a detached thread and serves each on a thread of its own, so that a
  // client that holds its connection keeps no other out: a client of another user is closed
  // before a byte is read; every byte of the others is written to `target` in order, each read
  // whole, never split by another client's.
  void serve(int target);

  // Removes the socket file, when open made one.
  void removeFile() const;

 private:
  void serveConnection(int client, int target);

  int listener_ = -1;
  std::string path_;
  std::mutex writing_;
};
