#include "live/delivery_receipts.h"

#include <QFile>
#include <QJsonDocument>
#include <QSocketNotifier>
#include <QTimer>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "kit/debug_log.h"

namespace {

constexpr qsizetype kMaxLineBytes = 65536;
constexpr size_t kMaxPathBytes = 103;

QString errnoText(int number) { return QString::fromLocal8Bit(std::strerror(number)); }

}  // namespace

struct DeliveryReceipts::Connection {
  int fd = -1;
  QByteArray buffer;
  std::unique_ptr<QSocketNotifier> notifier;
};

DeliveryReceipts& DeliveryReceipts::shared() {
  static DeliveryReceipts* instance = new DeliveryReceipts();
  return *instance;
}

DeliveryReceipts::DeliveryReceipts(QObject* parent) : QObject(parent) {}

DeliveryReceipts::~DeliveryReceipts() { stop(); }

std::optional<QString> DeliveryReceipts::privateFolder(const QString& folder, QString* error) {
  const QByteArray native = QFile::encodeName(folder);
  if (::mkdir(native.constData(), 0700) == 0) return folder;
  if (errno != EEXIST) {
    if (error) *error = QStringLiteral("cannot create %1: %2").arg(folder, errnoText(errno));
    return std::nullopt;
  }
  struct stat info {};
  if (::lstat(native.constData(), &info) != 0) {
    if (error) *error = QStringLiteral("cannot inspect %1: %2").arg(folder, errnoText(errno));
    return std::nullopt;
  }
  QString problem;
  if (S_ISLNK(info.st_mode))
    problem = QStringLiteral("is a symbolic link");
  else if (!S_ISDIR(info.st_mode))
    problem = QStringLiteral("is not a folder");
  else if (info.st_uid != ::getuid())
    problem = QStringLiteral("belongs to another user");
  else if ((info.st_mode & 07777) != 0700)
    problem = QStringLiteral("has mode %1, not 0700").arg(info.st_mode & 07777, 4, 8, QLatin1Char('0'));
  if (problem.isEmpty()) return folder;
  if (error) *error = QStringLiteral("refusing %1: it %2").arg(folder, problem);
  return std::nullopt;
}

std::optional<QString> DeliveryReceipts::receiptFolder(QString* error) {
  const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
  if (runtime.isEmpty()) return privateFolder(QStringLiteral("/tmp/cc-socks"), error);
  const QString folder = runtime + QStringLiteral("/cc-socks");
  const QByteArray native = QFile::encodeName(folder);
  if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST) {
    if (error) *error = QStringLiteral("cannot create %1: %2").arg(folder, errnoText(errno));
    return std::nullopt;
  }
  return folder;
}

bool DeliveryReceipts::start() {
  if (socketPath_) return true;
  lastError_.clear();
  const auto folder = receiptFolder(&lastError_);
  if (!folder) {
    DebugLog::event(QStringLiteral("receipts_refused"), {{QStringLiteral("error"), lastError_}});
    return false;
  }
  const QString path = *folder + QStringLiteral("/ambrel-") + QString::number(::getpid()) + QStringLiteral(".sock");
  const QByteArray native = QFile::encodeName(path);
  if (static_cast<size_t>(native.size()) > kMaxPathBytes) {
    lastError_ = QStringLiteral("socket path too long: %1").arg(path);
    return false;
  }
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) {
    lastError_ = errnoText(errno);
    return false;
  }
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, native.constData(), static_cast<size_t>(native.size()));
  ::unlink(native.constData());  // a stale socket of an earlier process with our pid
  const mode_t previous = ::umask(0177);
  const bool bound = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
  ::umask(previous);
  if (!bound || ::chmod(native.constData(), 0600) != 0 || ::listen(fd, 8) != 0) {
    lastError_ = errnoText(errno);
    ::close(fd);
    return false;
  }
  listenFd_ = fd;
  socketPath_ = path;
  acceptNotifier_ = new QSocketNotifier(fd, QSocketNotifier::Read, this);
  connect(acceptNotifier_, &QSocketNotifier::activated, this, [this] { acceptPending(); });
  return true;
}

void DeliveryReceipts::stop() {
  while (!connections_.empty()) closeConnection(connections_.begin()->first);
  if (acceptNotifier_) {
    delete acceptNotifier_;
    acceptNotifier_ = nullptr;
  }
  if (listenFd_ >= 0) {
    ::close(listenFd_);
    listenFd_ = -1;
  }
  if (socketPath_) ::unlink(QFile::encodeName(*socketPath_).constData());
  socketPath_.reset();
}

void DeliveryReceipts::acceptPending() {
  for (;;) {
    const int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (fd < 0) return;
    ucred peer{};
    socklen_t length = sizeof(peer);
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &length) != 0 || peer.uid != ::getuid()) {
      ::close(fd);
      continue;
    }
    auto connection = std::make_unique<Connection>();
    connection->fd = fd;
    connection->notifier = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
    connect(connection->notifier.get(), &QSocketNotifier::activated, this, [this, fd] { readFrom(fd); });
    connections_[fd] = std::move(connection);
  }
}

void DeliveryReceipts::readFrom(int fd) {
  auto it = connections_.find(fd);
  if (it == connections_.end()) return;
  Connection& connection = *it->second;
  char chunk[4096];
  for (;;) {
    const ssize_t n = ::read(fd, chunk, sizeof(chunk));
    if (n > 0) {
      connection.buffer.append(chunk, n);
      qsizetype newline;
      while ((newline = connection.buffer.indexOf('\n')) >= 0) {
        const QByteArray line = connection.buffer.left(newline);
        connection.buffer.remove(0, newline + 1);
        handleLine(line);
      }
      if (connection.buffer.size() > kMaxLineBytes) break;
      continue;
    }
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
    if (n < 0 && errno == EINTR) continue;
    if (n == 0 && !connection.buffer.isEmpty()) handleLine(connection.buffer);
    break;
  }
  closeConnection(fd);
}

void DeliveryReceipts::closeConnection(int fd) {
  auto it = connections_.find(fd);
  if (it == connections_.end()) return;
  it->second->notifier.reset();
  connections_.erase(it);
  ::close(fd);
}

DeliveryStatus DeliveryReceipts::statusOf(const QJsonObject& receipt) { return DeliveryStatus::fromReceipt(receipt); }

void DeliveryReceipts::handleLine(const QByteArray& line) {
  const QJsonDocument document = QJsonDocument::fromJson(line);
  if (!document.isObject()) return;
  const QJsonObject receipt = document.object();
  if (receipt.value(QLatin1String("action")).toString() != QLatin1String("peer_message_status")) return;
  const QJsonValue id = receipt.value(QLatin1String("orig_msg_id"));
  if (!id.isString()) return;
  if (Completion completion = takePending(id.toString())) completion(statusOf(receipt));
}

void DeliveryReceipts::expect(const QString& msgId, Completion completion) {
  pending_.insert(msgId, std::move(completion));
  QTimer::singleShot(receiptTimeoutMs_, this, [this, msgId] {
    if (Completion waiting = takePending(msgId)) waiting(DeliveryStatus::unknown());
  });
}

DeliveryReceipts::Completion DeliveryReceipts::takePending(const QString& msgId) {
  return pending_.take(msgId);
}
