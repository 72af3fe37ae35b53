#include "live/session_messenger.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QUuid>
#include <chrono>
#include <cerrno>
#include <cstring>
#include <sys/socket.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

#include "live/delivery_receipts.h"

namespace {

using Clock = std::chrono::steady_clock;

class SocketGuard {
 public:
  explicit SocketGuard(int fd) : fd_(fd) {}
  ~SocketGuard() {
    if (fd_ >= 0) ::close(fd_);
  }
  SocketGuard(const SocketGuard&) = delete;
  SocketGuard& operator=(const SocketGuard&) = delete;
  int fd() const { return fd_; }

 private:
  int fd_;
};

// Bounds the next blocking connect or send by what is left of the deadline; false when none is.
bool setSendTimeout(int fd, Clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::microseconds>(deadline - Clock::now());
  if (left.count() <= 0) return false;
  timeval timeout{};
  timeout.tv_sec = static_cast<time_t>(left.count() / 1'000'000);
  timeout.tv_usec = static_cast<suseconds_t>(left.count() % 1'000'000);
  return ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof(timeout)) == 0;
}

SessionMessenger::Failure failure(SessionMessenger::Failure::Case kind, const QString& path = {}, int number = 0) {
  return SessionMessenger::Failure{kind, path, number};
}

}  // namespace

QString SessionMessenger::Failure::text() const {
  switch (kind) {
    case Case::socketMissing: return QStringLiteral("socketMissing(\"%1\")").arg(path);
    case Case::connectFailed: return QStringLiteral("connectFailed(%1)").arg(errorNumber);
    case Case::pathTooLong: return QStringLiteral("pathTooLong(\"%1\")").arg(path);
    case Case::notAddressable: return QStringLiteral("notAddressable");
    case Case::writeFailed: return QStringLiteral("writeFailed");
  }
  return {};
}

QJsonObject SessionMessenger::userMessage(const QString& text, const QString& sessionId, bool immediate) {
  return QJsonObject{
      {QStringLiteral("type"), QStringLiteral("user")},
      {QStringLiteral("session_id"), sessionId},
      {QStringLiteral("message"), QJsonObject{{QStringLiteral("role"), QStringLiteral("user")},
                                              {QStringLiteral("content"), text}}},
      {QStringLiteral("priority"), immediate ? QStringLiteral("now") : QStringLiteral("next")},
  };
}

SessionMessenger::Result SessionMessenger::send(const QString& text, const LiveSession& to, bool immediate,
                                                StatusCallback onStatus, DeliveryReceipts* receipts) {
  QJsonObject object = userMessage(text, to.sessionId, immediate);
  std::optional<QString> msgId;
  if (onStatus) {
    DeliveryReceipts& listener = receipts ? *receipts : DeliveryReceipts::shared();
    if (const auto path = listener.socketPath()) {
      msgId = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
      object.insert(QStringLiteral("from"), QStringLiteral("uds:") + *path);
      object.insert(QStringLiteral("msg_id"), *msgId);
      listener.expect(*msgId, onStatus);
    } else {
      onStatus(DeliveryStatus::unknown());
    }
  }
  Result result = write(object, to);
  if (result && msgId) {
    DeliveryReceipts& listener = receipts ? *receipts : DeliveryReceipts::shared();
    if (auto waiting = listener.takePending(*msgId)) waiting(DeliveryStatus::failed(result->text()));
  }
  return result;
}

SessionMessenger::Result SessionMessenger::rename(const LiveSession& session, const QString& name) {
  const QString trimmed = name.trimmed();
  if (trimmed.isEmpty()) return std::nullopt;
  return write(QJsonObject{{QStringLiteral("type"), QStringLiteral("control")},
                           {QStringLiteral("action"), QStringLiteral("rename")},
                           {QStringLiteral("name"), trimmed}},
               session);
}

SessionMessenger::Result SessionMessenger::write(const QJsonObject& object, const LiveSession& to) {
  using Case = Failure::Case;
  if (!to.messagingSocketPath || to.messagingSocketPath->isEmpty()) return failure(Case::notAddressable);
  const QString path = *to.messagingSocketPath;
  if (!QFileInfo::exists(path)) return failure(Case::socketMissing, path);
  const QByteArray native = QFile::encodeName(path);
  if (native.size() > kMaxPathBytes) return failure(Case::pathTooLong, path);
  QByteArray line = QJsonDocument(object).toJson(QJsonDocument::Compact);
  line.append('\n');

  const auto deadline = Clock::now() + std::chrono::milliseconds(kSendTimeoutMs);
  SocketGuard socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (socket.fd() < 0) return failure(Case::connectFailed, {}, errno);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, native.constData(), static_cast<size_t>(native.size()));
  if (!setSendTimeout(socket.fd(), deadline)) return failure(Case::connectFailed, {}, ETIMEDOUT);
  if (::connect(socket.fd(), reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0)
    return failure(Case::connectFailed, {}, errno);

  qsizetype written = 0;
  while (written < line.size()) {
    if (!setSendTimeout(socket.fd(), deadline)) return failure(Case::writeFailed);
    const ssize_t n = ::send(socket.fd(), line.constData() + written, static_cast<size_t>(line.size() - written),
                             MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return failure(Case::writeFailed);
    written += n;
  }
  return std::nullopt;
}
