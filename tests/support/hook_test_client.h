// A plain blocking client of the hook socket, as the hook command uses it: connect, send one
// line, read until the server closes. Header-only so that other test folders can use it.
#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QThread>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <optional>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include "decisions/hook_server.h"

namespace hooktest {

// What a client saw once the server closed (or the wait ran out).
struct Outcome {
  QByteArray received;   // every byte the server sent
  bool closed = false;   // end of file, or the connection reset: the server closed it
  bool timedOut = false;

  // Exactly one line and nothing after it.
  std::optional<QByteArray> singleLine() const {
    if (!closed || !received.endsWith('\n') || received.count('\n') != 1) return std::nullopt;
    return received.chopped(1);
  }
  bool closedWithoutReply() const { return closed && received.isEmpty(); }
};

class Client {
 public:
  explicit Client(const QString& path = HookServer::socketPath()) : Client(nullptr) { connectTo(path); }
  // A socket not yet connected.
  explicit Client(std::nullptr_t) { fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0); }
  ~Client() { close(); }
  Client(const Client&) = delete;
  Client& operator=(const Client&) = delete;

  bool connectTo(const QString& path = HookServer::socketPath()) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray bytes = QFile::encodeName(path);
    std::memcpy(address.sun_path, bytes.constData(),
                std::min(sizeof address.sun_path - 1, static_cast<size_t>(bytes.size())));
    connected_ = fd_ >= 0 && ::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    return connected_;
  }

  bool connected() const { return connected_; }
  int fd() const { return fd_; }

  bool send(const QByteArray& bytes) {
    qsizetype done = 0;
    while (done < bytes.size()) {
      const ssize_t n = ::send(fd_, bytes.constData() + done, static_cast<size_t>(bytes.size() - done), MSG_NOSIGNAL);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return false;
      done += n;
    }
    return true;
  }
  // Sends in pieces of the given sizes, cycling through them.
  bool sendInChunks(const QByteArray& bytes, std::initializer_list<int> sizes) {
    qsizetype done = 0;
    auto size = sizes.begin();
    while (done < bytes.size()) {
      const qsizetype piece = std::min<qsizetype>(*size, bytes.size() - done);
      if (!send(bytes.mid(done, piece))) return false;
      done += piece;
      if (++size == sizes.end()) size = sizes.begin();
    }
    return true;
  }
  void shutdownWrite() { ::shutdown(fd_, SHUT_WR); }

  // True when something (data or end of file) can be read within the time.
  // The main thread's event loop keeps turning meanwhile, so that queued answers can run.
  bool readableWithin(std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
      if (QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
      pollfd pfd{fd_, POLLIN, 0};
      if (::poll(&pfd, 1, 10) > 0) return true;
      if (std::chrono::steady_clock::now() >= deadline) return false;
    }
  }

  // Reads until the server closes, or the time runs out.
  Outcome waitForClose(std::chrono::milliseconds timeout = std::chrono::milliseconds(10000)) {
    Outcome outcome;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    char buffer[4096];
    for (;;) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0) {
        outcome.timedOut = true;
        return outcome;
      }
      // Answers may come from the main thread's event loop: keep it turning while waiting.
      const bool onMainThread = QCoreApplication::instance() &&
                                QThread::currentThread() == QCoreApplication::instance()->thread();
      if (onMainThread) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
      pollfd pfd{fd_, POLLIN, 0};
      const int slice = onMainThread ? std::min<int>(10, static_cast<int>(left.count())) : static_cast<int>(left.count());
      if (::poll(&pfd, 1, slice) <= 0) continue;
      const ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        outcome.closed = true;
        return outcome;
      }
      outcome.received.append(buffer, n);
    }
  }

  void close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

 private:
  int fd_ = -1;
  bool connected_ = false;
};

inline QByteArray line(const QJsonObject& object) {
  return QJsonDocument(object).toJson(QJsonDocument::Compact) + '\n';
}

// A permission request for a Bash command, as the agent's hook input carries it.
inline QJsonObject bashRequest(const QString& sessionId, const QString& command = QStringLiteral("ls -la")) {
  return QJsonObject{
      {QStringLiteral("session_id"), sessionId},
      {QStringLiteral("transcript_path"), QStringLiteral("/nonexistent/") + sessionId + QStringLiteral(".jsonl")},
      {QStringLiteral("cwd"), QStringLiteral("/home/ana/src/app")},
      {QStringLiteral("permission_mode"), QStringLiteral("default")},
      {QStringLiteral("hook_event_name"), QStringLiteral("PermissionRequest")},
      {QStringLiteral("tool_name"), QStringLiteral("Bash")},
      {QStringLiteral("tool_input"), QJsonObject{{QStringLiteral("command"), command},
                                                 {QStringLiteral("description"), QStringLiteral("List files")}}}};
}

}  // namespace hooktest
