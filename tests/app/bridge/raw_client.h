// A session-query client inside the test process: a non-blocking Unix-domain stream socket whose
// every wait spins the Qt event loop, so that a server on the same main thread keeps serving.
#pragma once

#include <QByteArray>
#include <QString>
#include <chrono>
#include <optional>

class RawClient {
 public:
  // Connects, retrying while the listener's backlog is full; check connected().
  explicit RawClient(const QString& path, std::chrono::milliseconds patience = std::chrono::seconds(30));
  ~RawClient();
  RawClient(const RawClient&) = delete;
  RawClient& operator=(const RawClient&) = delete;

  bool connected() const { return fd_ >= 0; }
  // Writes all of `bytes`; false when the peer went away or the time ran out.
  bool send(const QByteArray& bytes, std::chrono::milliseconds patience = std::chrono::seconds(30));
  void shutdownWrite();
  // Everything until end of file (a reset after the reply counts as its end); nothing when the
  // time runs out first.
  std::optional<QByteArray> readToEnd(std::chrono::milliseconds patience = std::chrono::seconds(30));
  // Whether the peer has ended the connection, without waiting; bytes that arrived are kept.
  bool ended();

 private:
  bool pump();  // reads what is there; true at end of file
  int fd_ = -1;
  QByteArray received_;
  bool ended_ = false;
};

// One request and its whole reply, or nothing when no end of file came in time.
std::optional<QByteArray> ask(const QString& path, const QByteArray& request);
