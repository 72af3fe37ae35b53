// A launcher's inject socket for tests: a listener on its own thread that keeps every
// connection's bytes with the moment it was accepted, or (with `readNothing`) accepts and never
// reads.
#pragma once

#include <QByteArray>
#include <QString>
#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

class InjectListener {
 public:
  struct Connection {
    std::chrono::steady_clock::time_point acceptedAt;
    QByteArray bytes;
  };

  explicit InjectListener(const QString& path, bool readNothing = false);
  ~InjectListener();
  InjectListener(const InjectListener&) = delete;
  InjectListener& operator=(const InjectListener&) = delete;

  bool listening() const { return fd_ >= 0; }
  // The connections that have ended (the client closed), in order.
  std::vector<Connection> connections() const;

 private:
  void serve();

  int fd_ = -1;
  bool readNothing_;
  std::atomic<bool> stop_{false};
  mutable std::mutex mutex_;
  std::vector<Connection> done_;
  std::vector<int> held_;  // connections accepted and never read
  std::thread thread_;
};
