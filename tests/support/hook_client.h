// A hook client for the overlay tests, as the hook command speaks to the app: connect to
// ~/.ambrel/hook.sock, send one JSON line, read until the app closes. It runs on its own thread so
// that the main thread keeps the app's event loop turning.
#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

#include <atomic>
#include <cstring>
#include <mutex>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace overlaytest {

inline QString hookSocketPath() { return QDir::homePath() + QStringLiteral("/.ambrel/hook.sock"); }

// The agent's permission request for a Bash command.
inline QJsonObject bashRequest(const QString& command, const QString& cwd = QStringLiteral("/tmp/projects/demo"),
                               const QString& session = QStringLiteral("5f1c2a9e-0b7d-4c1e-9a2b-3c4d5e6f7a8b")) {
  return QJsonObject{{"hook_event_name", "PermissionRequest"},
                     {"session_id", session},
                     {"cwd", cwd},
                     {"permission_mode", "default"},
                     {"tool_name", "Bash"},
                     {"tool_input", QJsonObject{{"command", command}, {"description", "Run " + command}}}};
}

class HookClient {
 public:
  explicit HookClient(const QJsonObject& request, bool keepOpen = true) : keepOpen_(keepOpen) {
    line_ = QJsonDocument(request).toJson(QJsonDocument::Compact) + '\n';
    fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray path = QFile::encodeName(hookSocketPath());
    std::memcpy(address.sun_path, path.constData(), std::min(sizeof address.sun_path - 1, size_t(path.size())));
    connected_ = ::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    if (connected_) thread_ = std::thread([this] { run(); });
  }
  ~HookClient() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    if (fd_ >= 0) ::close(fd_);
  }
  HookClient(const HookClient&) = delete;
  HookClient& operator=(const HookClient&) = delete;

  bool connected() const { return connected_; }
  bool closed() const { return closed_; }
  QByteArray received() const {
    std::lock_guard lock(mutex_);
    return received_;
  }
  // The reply as JSON, when exactly one line came back.
  QJsonObject reply() const { return QJsonDocument::fromJson(received().trimmed()).object(); }
  // Closes our end now: the hook command went away.
  void hangUp() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    ::shutdown(fd_, SHUT_RDWR);
    ::close(fd_);
    fd_ = -1;
  }

 private:
  void run() {
    ::send(fd_, line_.constData(), size_t(line_.size()), MSG_NOSIGNAL);
    if (!keepOpen_) ::shutdown(fd_, SHUT_WR);
    char buffer[4096];
    while (!stop_) {
      pollfd p{fd_, POLLIN, 0};
      if (::poll(&p, 1, 20) <= 0) continue;
      const ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
      if (n <= 0) {
        closed_ = true;
        return;
      }
      std::lock_guard lock(mutex_);
      received_.append(buffer, n);
    }
  }

  QByteArray line_;
  bool keepOpen_;
  int fd_ = -1;
  bool connected_ = false;
  std::atomic<bool> stop_{false};
  std::atomic<bool> closed_{false};
  mutable std::mutex mutex_;
  QByteArray received_;
  std::thread thread_;
};

}  // namespace overlaytest
