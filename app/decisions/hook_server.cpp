#include "decisions/hook_server.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>
#include <unordered_set>

#include "decisions/hook_message.h"
#include "kit/debug_log.h"
#include "kit/paths.h"
#include "kit/test_host.h"
#include "kit/owner_only_socket.h"
#include "kit/unix_socket_probe.h"

namespace {

constexpr int kWriteDeadlineMs = 2000;
constexpr int kAcceptBackoffMs = 100;
constexpr std::chrono::seconds kIdleWorkerLife{10};

// One accepted connection. The descriptor number is released only when the last holder lets
// go: the connection thread and, while the request is filed, the table (then whoever claims
// it). "Closing" the connection for the client is hangUp(): the peer sees end of file at once
// and the connection thread's blocked read returns, yet no thread can ever read or write a
// descriptor number that was closed and handed to a newer connection.
class Connection {
 public:
  explicit Connection(int fd) : fd_(fd) {}
  ~Connection() { ::close(fd_); }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  int fd() const { return fd_; }
  void hangUp() { ::shutdown(fd_, SHUT_RDWR); }

 private:
  const int fd_;
};

using ConnectionPtr = std::shared_ptr<Connection>;

HookServer::Error errorFor(int code) {
  return HookServer::Error{code, QString::fromLocal8Bit(::strerror(code))};
}

// The text and a line feed, written whole with MSG_NOSIGNAL so a vanished client cannot raise
// SIGPIPE; a client that does not read is given up on after a short deadline.
void writeLine(int fd, const QByteArray& text) {
  QByteArray line = text;
  line.append('\n');
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kWriteDeadlineMs);
  qsizetype written = 0;
  while (written < line.size()) {
    const ssize_t n = ::send(fd, line.constData() + written, static_cast<size_t>(line.size() - written),
                             MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n > 0) {
      written += n;
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0) return;
      pollfd pfd{fd, POLLOUT, 0};
      ::poll(&pfd, 1, static_cast<int>(left.count()));
      continue;
    }
    return;
  }
}

// Waits for input until the deadline; false when it passed first.
bool readableBefore(int fd, std::chrono::steady_clock::time_point deadline) {
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    pollfd pfd{fd, POLLIN, 0};
    const int ready = ::poll(&pfd, 1, static_cast<int>(left.count()));
    if (ready > 0) return true;
    if (ready < 0 && errno != EINTR) return true;  // the read that follows reports the error
  }
}

// Up to the first line feed; nothing when the client sends more than the limit before one,
// nothing at all, or not the whole line within the deadline. End of file (or an error) with
// bytes collected ends the line too.
std::optional<QByteArray> readLine(int fd) {
  const auto deadline = std::chrono::steady_clock::now() + HookServer::requestLineDeadline;
  QByteArray collected;
  char buffer[4096];
  for (;;) {
    if (!readableBefore(fd, deadline)) return std::nullopt;
    const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    const void* feed = std::memchr(buffer, '\n', static_cast<size_t>(n));
    const qsizetype keep = feed ? static_cast<const char*>(feed) - buffer : n;
    collected.append(buffer, keep);
    if (collected.size() > HookServer::maxLineBytes) return std::nullopt;
    if (feed) return collected;
  }
  if (collected.isEmpty()) return std::nullopt;
  return collected;
}

// Reads and discards until the client closes, or the connection is hung up by an answer.
void waitForClose(int fd) {
  char buffer[256];
  for (;;) {
    const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
  }
}

bool encodable(const std::optional<QString>& text) { return !text || text->isValidUtf16(); }

QByteArray compact(const QJsonObject& object) {
  return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

}  // namespace

struct HookServer::Core {
  // Callbacks, copied at start.
  std::function<void(const PendingDecision&)> onRequest;
  std::function<void(const QUuid&)> onRequestGone;
  std::function<void(const StopInfo&)> onStop;
  std::function<void(const QUuid&, Decision)> onControlResolve;
  std::function<void(const Error&)> onListenerFailed;
  TitleLookup sessionTitle;

  // Guards pendingFDs and pendingOrder only; held for no I/O, JSON or callback.
  mutable std::mutex lock;
  QHash<QUuid, ConnectionPtr> pendingFDs;
  QList<QUuid> pendingOrder;

  // Workers: each serves one connection at a time, so no connection waits for another. A
  // worker that is done waits a while for the next connection before it ends: on a busy
  // machine a new thread waits far longer for a processor than a woken one.
  std::mutex workersLock;
  std::condition_variable allDone;  // threads == 0
  std::condition_variable work;     // handoff not empty, or stopping
  std::unordered_set<Connection*> live;  // served or queued, so that shutdown can wake them
  std::deque<ConnectionPtr> handoff;     // accepted, waiting for an idle worker
  int threads = 0;
  int idle = 0;

  std::atomic<bool> stopping{false};
  std::atomic<bool> listening{false};
  int listenFD = -1;
  int wakeFD = -1;
  dev_t socketDevice = 0;
  ino_t socketInode = 0;
  QByteArray socketPathBytes;
  std::thread acceptThread;

  ConnectionPtr claim(const QUuid& id) {
    std::lock_guard guard(lock);
    ConnectionPtr connection = pendingFDs.take(id);
    pendingOrder.removeAll(id);
    return connection;
  }

  void file(const QUuid& id, const ConnectionPtr& connection) {
    std::lock_guard guard(lock);
    pendingFDs.insert(id, connection);
    pendingOrder.append(id);
  }

  bool active() const { return !stopping.load(); }

  void acceptLoop(const std::shared_ptr<Core>& self);
  void failListener(int code);
  bool backOff();
  void dispatch(const std::shared_ptr<Core>& self, int fd);
  void serve(ConnectionPtr connection);
  ConnectionPtr nextConnection();
  void handle(const ConnectionPtr& connection);
  void handleControl(const ConnectionPtr& connection, const HookMessage& message);
  void handleRequest(const ConnectionPtr& connection, HookMessage& message);
  void shutdown();
};

void HookServer::Core::acceptLoop(const std::shared_ptr<Core>& self) {
  pollfd fds[2] = {{listenFD, POLLIN, 0}, {wakeFD, POLLIN, 0}};
  while (!stopping) {
    if (::poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      failListener(errno);
      return;
    }
    if (fds[1].revents != 0 || stopping) return;
    if (fds[0].revents & (POLLERR | POLLNVAL)) {
      failListener(EBADF);
      return;
    }
    const int fd = ::accept4(listenFD, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) {
      const int code = errno;
      if (code == EINTR || code == ECONNABORTED || code == EAGAIN || code == EWOULDBLOCK) continue;
      // Out of descriptors or memory: wait a little for some to be released, keep listening.
      if (code == EMFILE || code == ENFILE || code == ENOBUFS || code == ENOMEM) {
        if (!backOff()) return;
        continue;
      }
      failListener(code);
      return;
    }
    // Another user's connection is closed before a byte of it is read.
    if (!UnixSocketProbe::peerIsSameUser(fd)) {
      ::close(fd);
      continue;
    }
    dispatch(self, fd);
  }
}

bool HookServer::Core::backOff() {
  pollfd wake{wakeFD, POLLIN, 0};
  ::poll(&wake, 1, kAcceptBackoffMs);
  return !stopping;
}

void HookServer::Core::failListener(int code) {
  listening = false;
  // Remove the socket file only while it is still the one this server bound.
  struct stat st{};
  if (::lstat(socketPathBytes.constData(), &st) == 0 && S_ISSOCK(st.st_mode) &&
      st.st_dev == socketDevice && st.st_ino == socketInode)
    ::unlink(socketPathBytes.constData());
  // Only this thread and, after joining it, start() and shutdown() touch listenFD.
  ::close(listenFD);
  listenFD = -1;
  if (onListenerFailed && active()) onListenerFailed(errorFor(code));
}

void HookServer::Core::dispatch(const std::shared_ptr<Core>& self, int fd) {
  auto connection = std::make_shared<Connection>(fd);
  std::unique_lock guard(workersLock);
  if (live.size() >= static_cast<size_t>(HookServer::maxConnections)) return;  // closed unanswered
  live.insert(connection.get());
  if (idle > static_cast<int>(handoff.size())) {
    handoff.push_back(std::move(connection));
    work.notify_one();
    return;
  }
  ++threads;
  guard.unlock();
  try {
    std::thread([self, connection]() mutable { self->serve(std::move(connection)); }).detach();
  } catch (const std::system_error&) {
    // No thread could be made: the client sees end of file and asks in its own terminal.
    guard.lock();
    live.erase(connection.get());
    --threads;
    allDone.notify_all();
  }
}

void HookServer::Core::serve(ConnectionPtr connection) {
  while (connection) {
    handle(connection);
    {
      std::lock_guard guard(workersLock);
      live.erase(connection.get());
    }
    connection.reset();
    connection = nextConnection();
  }
  std::lock_guard guard(workersLock);
  --threads;
  allDone.notify_all();
}

ConnectionPtr HookServer::Core::nextConnection() {
  std::unique_lock guard(workersLock);
  ++idle;
  work.wait_for(guard, kIdleWorkerLife, [this] { return stopping || !handoff.empty(); });
  --idle;
  if (stopping || handoff.empty()) return nullptr;
  ConnectionPtr next = std::move(handoff.front());
  handoff.pop_front();
  return next;
}

void HookServer::Core::handle(const ConnectionPtr& connection) {
  const auto line = readLine(connection->fd());
  if (!line) return;
  auto message = HookMessage::parse(*line);
  if (!message) return;
  switch (message->type) {
    case HookMessage::Type::control:
      handleControl(connection, *message);
      return;
    case HookMessage::Type::stop:
      if (onStop && active()) onStop(message->stop);
      writeLine(connection->fd(), QByteArrayLiteral("{}"));
      return;
    case HookMessage::Type::request:
      handleRequest(connection, *message);
      return;
  }
}

void HookServer::Core::handleControl(const ConnectionPtr& connection, const HookMessage& message) {
  bool ok = false;
  if (message.controlAction == QLatin1String("resolve") && message.controlDecision) {
    std::optional<QUuid> oldest;
    {
      std::lock_guard guard(lock);
      if (!pendingOrder.isEmpty()) oldest = pendingOrder.first();
    }
    if (oldest) {
      ok = true;
      if (onControlResolve && active()) onControlResolve(*oldest, *message.controlDecision);
    }
  } else if (message.controlAction == QLatin1String("status")) {
    ok = true;
  }
  writeLine(connection->fd(), ok ? QByteArrayLiteral("{\"ok\":true}") : QByteArrayLiteral("{\"ok\":false}"));
}

void HookServer::Core::handleRequest(const ConnectionPtr& connection, HookMessage& message) {
  PendingDecision& decision = message.decision;
  // Read here, on the connection's thread, so that a slow disk delays only this request.
  if (sessionTitle) decision.sessionTitle = sessionTitle(decision.sessionId, message.transcriptPath);
  DebugLog::event(QStringLiteral("hook_request"), {{QStringLiteral("session"), decision.sessionId},
                                                   {QStringLiteral("tool"), decision.toolName},
                                                   {QStringLiteral("event"), message.eventName}});
  const QUuid id = decision.id;
  file(id, connection);
  if (onRequest && active()) onRequest(decision);

  waitForClose(connection->fd());

  // Still filed: nobody answered, the client went away first.
  if (ConnectionPtr mine = claim(id)) {
    mine->hangUp();
    if (onRequestGone && active()) onRequestGone(id);
  }
}

void HookServer::Core::shutdown() {
  {
    // Under the workers' lock, so that no idle worker misses the change.
    std::lock_guard guard(workersLock);
    stopping = true;
  }
  work.notify_all();
  if (wakeFD >= 0) {
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t n = ::write(wakeFD, &one, sizeof one);
  }
  if (acceptThread.joinable()) acceptThread.join();
  // Filed requests end unanswered; connections still being read are woken.
  QHash<QUuid, ConnectionPtr> filed;
  {
    std::lock_guard guard(lock);
    filed.swap(pendingFDs);
    pendingOrder.clear();
  }
  for (const ConnectionPtr& connection : std::as_const(filed)) connection->hangUp();
  filed.clear();
  std::unique_lock guard(workersLock);
  for (Connection* connection : live) connection->hangUp();
  std::deque<ConnectionPtr> queued;
  queued.swap(handoff);
  for (const ConnectionPtr& connection : queued) live.erase(connection.get());
  work.notify_all();
  allDone.wait(guard, [this] { return threads == 0; });
  guard.unlock();
  queued.clear();
  if (listenFD >= 0) ::close(listenFD);
  if (wakeFD >= 0) ::close(wakeFD);
  listenFD = wakeFD = -1;
  listening = false;
}

HookServer::HookServer() : core_(std::make_shared<Core>()) {}

HookServer::~HookServer() { core_->shutdown(); }

QString HookServer::socketDir() { return Paths::stateDirectory(); }

QString HookServer::socketPath() { return Paths::stateFile(QStringLiteral("hook.sock")); }

bool HookServer::isListening() const { return core_->listening; }

std::optional<HookServer::Error> HookServer::start() {
  if (TestHost::isRunning()) return std::nullopt;
  Core& core = *core_;
  if (core.listening) return std::nullopt;
  // After a listener failure its thread has ended (or is ending): collect it first.
  if (core.acceptThread.joinable()) core.acceptThread.join();
  if (core.wakeFD >= 0) ::close(core.wakeFD);
  core.wakeFD = -1;
  if (!Paths::ensureStateDirectory()) return errorFor(errno != 0 ? errno : EACCES);

  const QByteArray path = QFile::encodeName(socketPath());
  const OwnerOnlySocket::Listening listening = OwnerOnlySocket::listen(socketPath());
  if (listening.failed != OwnerOnlySocket::Listening::Failure::none) return errorFor(listening.error);
  const int fd = listening.fd;
  const int wake = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (wake < 0) {
    const int code = errno;
    ::close(fd);
    return errorFor(code);
  }
  struct stat st{};
  if (::lstat(path.constData(), &st) == 0) {
    core.socketDevice = st.st_dev;
    core.socketInode = st.st_ino;
  }
  core.socketPathBytes = path;
  core.listenFD = fd;
  core.wakeFD = wake;
  core.onRequest = onRequest;
  core.onRequestGone = onRequestGone;
  core.onStop = onStop;
  core.onControlResolve = onControlResolve;
  core.onListenerFailed = onListenerFailed;
  core.sessionTitle = sessionTitle;
  core.listening = true;
  core.acceptThread = std::thread([self = core_] { self->acceptLoop(self); });
  return std::nullopt;
}

bool HookServer::finish(const QUuid& id, const std::optional<QByteArray>& line) {
  const ConnectionPtr connection = core_->claim(id);
  if (!connection) return false;
  if (line) writeLine(connection->fd(), *line);
  connection->hangUp();
  return true;
}

bool HookServer::resolve(const QUuid& id, Decision decision,
                         const std::optional<QString>& permissionRule,
                         const std::optional<QString>& message, const QStringList& allRules) {
  return finish(id, hookResponseJSON(decision, permissionRule, message, allRules));
}

bool HookServer::resolveQuestion(const QUuid& id, const QMap<QString, QString>& answers) {
  return finish(id, questionResponseJSON(answers));
}

bool HookServer::abandon(const QUuid& id) { return finish(id, std::nullopt); }

QList<QUuid> HookServer::pendingOrder() const {
  std::lock_guard guard(core_->lock);
  return core_->pendingOrder;
}

std::optional<QByteArray> HookServer::hookResponseJSON(Decision decision,
                                                       const std::optional<QString>& permissionRule,
                                                       const std::optional<QString>& message,
                                                       const QStringList& allRules) {
  if (!encodable(permissionRule) || !encodable(message)) return std::nullopt;
  for (const QString& rule : allRules)
    if (!encodable(rule)) return std::nullopt;
  QJsonObject object{{QStringLiteral("decision"), Decisions::rawValue(decision)}};
  if (decision == Decision::allowAlways && permissionRule && !permissionRule->isEmpty()) {
    object.insert(QStringLiteral("permission_rule"), *permissionRule);
    if (allRules.size() > 1) object.insert(QStringLiteral("permission_rules"), QJsonArray::fromStringList(allRules));
  }
  if (message && !message->isEmpty()) object.insert(QStringLiteral("message"), *message);
  return compact(object);
}

std::optional<QByteArray> HookServer::questionResponseJSON(const QMap<QString, QString>& answers) {
  QJsonObject answerObject;
  for (auto it = answers.begin(); it != answers.end(); ++it) {
    if (!it.key().isValidUtf16() || !it.value().isValidUtf16()) return std::nullopt;
    answerObject.insert(it.key(), it.value());
  }
  return compact(QJsonObject{{QStringLiteral("decision"), Decisions::rawValue(Decision::answer)},
                             {QStringLiteral("answers"), answerObject}});
}
