// The session-query socket's serving side on the main thread: a non-blocking Unix-domain listener
// and its connections on socket notifiers, each with its own buffer. A connection is the request:
// it is handled once what arrived holds a line feed, or at end of file, and closed after its one
// reply. Peers of another user are closed before a byte is read. A request that grows past the
// size bound without a line feed, or is still incomplete at the deadline after accept, gets the
// handler's malformed reply; the reply is written without blocking within the same deadline.
// While the connection limit is reached the listener is not read, so the backlog holds the rest.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <sys/types.h>
#include <unordered_map>

class QSocketNotifier;

class SessionQueryListener : public QObject {
  Q_OBJECT
 public:
  struct Limits {
    qsizetype maxRequestBytes = 1 << 20;  // without a line feed
    int deadlineMs = 5000;                // from accept to the end of the reply
    int maxConnections = 32;
  };
  using Handler = std::function<QByteArray(const QByteArray& request, pid_t peerPid)>;
  enum class Failure { pathTooLong, inUse, socket, bind, listen };

  SessionQueryListener(Handler handler, QByteArray malformedReply, QObject* parent = nullptr);
  ~SessionQueryListener() override;

  // Binds `path` (0600 from its creation, through the process mask) and listens with a backlog of
  // 8. A file already there is removed only when nothing listens on it.
  std::optional<Failure> listen(const QString& path);
  bool isListening() const { return listenFd_ >= 0; }
  void setLimits(const Limits& limits) { limits_ = limits; }

  int openConnections() const { return static_cast<int>(connections_.size()); }
  // Requests handed to the handler so far.
  qint64 requestsHandled() const { return requestsHandled_; }

 private:
  struct Connection;
  void acceptPending();
  void readFrom(int fd);
  void respond(Connection& connection, QByteArray reply);
  void writeTo(int fd);
  void expire(int fd);
  void close(int fd);

  Handler handler_;
  QByteArray malformedReply_;
  Limits limits_;
  int listenFd_ = -1;
  QSocketNotifier* acceptNotifier_ = nullptr;
  std::unordered_map<int, std::unique_ptr<Connection>> connections_;
  qint64 requestsHandled_ = 0;
};
