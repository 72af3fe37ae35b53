#include "bridge/session_query_listener.h"

#include <QSocketNotifier>
#include <QTimer>
#include <cerrno>
#include <cstring>
#include <sys/socket.h>
#include <unistd.h>

#include "kit/owner_only_socket.h"
#include "kit/unix_socket_probe.h"

struct SessionQueryListener::Connection {
  int fd = -1;
  pid_t peer = 0;
  QByteArray received;
  QByteArray reply;
  qsizetype written = 0;
  bool replying = false;
  std::unique_ptr<QSocketNotifier> readable;
  std::unique_ptr<QSocketNotifier> writable;
  std::unique_ptr<QTimer> deadline;
};

SessionQueryListener::SessionQueryListener(Handler handler, QByteArray malformedReply, QObject* parent)
    : QObject(parent), handler_(std::move(handler)), malformedReply_(std::move(malformedReply)) {}

SessionQueryListener::~SessionQueryListener() {
  while (!connections_.empty()) close(connections_.begin()->first);
  delete acceptNotifier_;
  if (listenFd_ >= 0) ::close(listenFd_);
}

std::optional<SessionQueryListener::Failure> SessionQueryListener::listen(const QString& path) {
  using Step = OwnerOnlySocket::Listening::Failure;
  const OwnerOnlySocket::Listening listening = OwnerOnlySocket::listen(path);
  switch (listening.failed) {
    case Step::none: break;
    case Step::pathTooLong: return Failure::pathTooLong;
    case Step::inUse: return Failure::inUse;
    case Step::socket: return Failure::socket;
    case Step::bind: return Failure::bind;
    case Step::listen: return Failure::listen;
  }
  const int fd = listening.fd;
  listenFd_ = fd;
  acceptNotifier_ = new QSocketNotifier(fd, QSocketNotifier::Read, this);
  connect(acceptNotifier_, &QSocketNotifier::activated, this, [this] { acceptPending(); });
  return std::nullopt;
}

void SessionQueryListener::acceptPending() {
  while (openConnections() < limits_.maxConnections) {
    const int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (fd < 0) break;  // nothing pending, or out of descriptors: the next event retries
    const auto peer = UnixSocketProbe::sameUserPeer(fd);
    if (!peer) {
      ::close(fd);  // another user: end of file, nothing read
      continue;
    }
    auto connection = std::make_unique<Connection>();
    connection->fd = fd;
    connection->peer = *peer;
    connection->readable = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
    connect(connection->readable.get(), &QSocketNotifier::activated, this, [this, fd] { readFrom(fd); });
    connection->deadline = std::make_unique<QTimer>();
    connection->deadline->setSingleShot(true);
    connection->deadline->setTimerType(Qt::PreciseTimer);  // a coarse timer may fire 5% early
    connect(connection->deadline.get(), &QTimer::timeout, this, [this, fd] { expire(fd); });
    connection->deadline->start(limits_.deadlineMs);
    connections_.emplace(fd, std::move(connection));
    // Bytes may have arrived with the connection.
    readFrom(fd);
  }
  acceptNotifier_->setEnabled(openConnections() < limits_.maxConnections);
}

void SessionQueryListener::readFrom(int fd) {
  const auto it = connections_.find(fd);
  if (it == connections_.end() || it->second->replying) return;
  Connection& connection = *it->second;
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
    if (n > 0) {
      const bool lineEnded = std::memchr(buffer, '\n', static_cast<size_t>(n)) != nullptr;
      connection.received.append(buffer, n);
      if (lineEnded) break;
      if (connection.received.size() > limits_.maxRequestBytes) {
        connection.received.clear();
        respond(connection, malformedReply_);
        return;
      }
      continue;
    }
    if (n == 0) break;  // end of file: what arrived is the request
    if (errno == EINTR) continue;
    if (errno == EAGAIN || errno == EWOULDBLOCK) return;  // wait for more
    close(fd);
    return;
  }
  ++requestsHandled_;
  const QByteArray request = std::move(connection.received);
  connection.received = QByteArray();
  respond(connection, handler_(request, connection.peer));
}

void SessionQueryListener::respond(Connection& connection, QByteArray reply) {
  connection.replying = true;
  connection.readable->setEnabled(false);
  connection.reply = std::move(reply);
  writeTo(connection.fd);
}

void SessionQueryListener::writeTo(int fd) {
  const auto it = connections_.find(fd);
  if (it == connections_.end()) return;
  Connection& connection = *it->second;
  while (connection.written < connection.reply.size()) {
    const ssize_t n = ::send(fd, connection.reply.constData() + connection.written,
                             static_cast<size_t>(connection.reply.size() - connection.written),
                             MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n > 0) {
      connection.written += n;
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      if (!connection.writable) {
        connection.writable = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Write);
        connect(connection.writable.get(), &QSocketNotifier::activated, this, [this, fd] { writeTo(fd); });
      }
      return;
    }
    break;  // the peer has gone: the rest is dropped
  }
  close(fd);
}

void SessionQueryListener::expire(int fd) {
  const auto it = connections_.find(fd);
  if (it == connections_.end()) return;
  Connection& connection = *it->second;
  if (connection.replying) {
    close(fd);  // a reader too slow for the deadline
    return;
  }
  connection.received.clear();
  // One attempt within the deadline; a reply that does not fit at once is dropped with the peer.
  connection.replying = true;
  connection.readable->setEnabled(false);
  const ssize_t sent = ::send(fd, malformedReply_.constData(), static_cast<size_t>(malformedReply_.size()),
                              MSG_NOSIGNAL | MSG_DONTWAIT);
  Q_UNUSED(sent);
  close(fd);
}

void SessionQueryListener::close(int fd) {
  const auto it = connections_.find(fd);
  if (it == connections_.end()) return;
  // The notifiers stop before the descriptor they watch is closed; they and the timer are deleted
  // later, since this may run inside one of their own signals.
  std::unique_ptr<Connection> connection = std::move(it->second);
  connections_.erase(it);
  for (auto* notifier : {&connection->readable, &connection->writable}) {
    if (!*notifier) continue;
    (*notifier)->setEnabled(false);
    notifier->release()->deleteLater();
  }
  connection->deadline->stop();
  connection->deadline.release()->deleteLater();
  ::close(fd);
  if (acceptNotifier_ && !acceptNotifier_->isEnabled() && openConnections() < limits_.maxConnections) {
    acceptNotifier_->setEnabled(true);
    // Connections that waited in the backlog raise no new event of their own.
    QMetaObject::invokeMethod(this, [this] { acceptPending(); }, Qt::QueuedConnection);
  }
}
