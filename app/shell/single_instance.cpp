#include "shell/single_instance.h"

#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "kit/debug_log.h"
#include "kit/paths.h"
#include "kit/unix_socket_probe.h"

namespace {

QByteArray wireText(SingleInstance::Message message) {
  return message == SingleInstance::Message::show ? QByteArrayLiteral("show\n")
                                                  : QByteArrayLiteral("activate\n");
}

}  // namespace

SingleInstance::SingleInstance(QObject* parent) : QObject(parent) {}

SingleInstance::~SingleInstance() {
  if (server_) server_->close();
  if (lockFD_ >= 0) ::close(lockFD_);
}

QString SingleInstance::lockPath() { return Paths::stateFile(QStringLiteral("ambrel.lock")); }

QString SingleInstance::activationSocketPath() { return Paths::stateFile(QStringLiteral("activate.sock")); }

bool SingleInstance::acquire(Message message) {
  Paths::ensureStateDirectory();
  const QByteArray path = QFile::encodeName(lockPath());
  lockFD_ = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  // Without a lock file there is no way to tell; running is better than refusing to start.
  if (lockFD_ < 0) {
    DebugLog::event(QStringLiteral("single_instance_lock_unavailable"), {{QStringLiteral("errno"), QString::number(errno)}});
    listen();
    return true;
  }
  if (::flock(lockFD_, LOCK_EX | LOCK_NB) != 0) {
    ::close(lockFD_);
    lockFD_ = -1;
    notifyRunningCopy(message);
    return false;
  }
  listen();
  return true;
}

void SingleInstance::listen() {
  server_ = new QLocalServer(this);
  server_->setSocketOptions(QLocalServer::UserAccessOption);
  const QString path = activationSocketPath();
  // The lock is ours, so a socket file left there belongs to a copy that ended; a live one
  // (a lock taken some other way) is never taken over.
  if (UnixSocketProbe::isLive(path)) {
    DebugLog::event(QStringLiteral("activation_socket_in_use"));
    return;
  }
  QLocalServer::removeServer(path);
  if (!server_->listen(path)) {
    DebugLog::event(QStringLiteral("activation_listen_failed"), {{QStringLiteral("error"), server_->errorString()}});
    return;
  }
  connect(server_, &QLocalServer::newConnection, this, [this] {
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
      // Only this user's own launches may bring the menu forward.
      if (!UnixSocketProbe::peerIsSameUser(static_cast<int>(socket->socketDescriptor()))) {
        DebugLog::event(QStringLiteral("activation_peer_refused"));
        socket->abort();
        socket->deleteLater();
        continue;
      }
      connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
        if (!socket->canReadLine()) {
          // A peer that sends a long line without an end is not worth waiting for.
          if (socket->bytesAvailable() > 64) socket->abort();
          return;
        }
        const QByteArray line = socket->readLine(64).trimmed();
        socket->disconnectFromServer();
        Q_EMIT activationRequested(line == "show" ? Message::show : Message::activate);
      });
      connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    }
  });
}

void SingleInstance::notifyRunningCopy(Message message) {
  QLocalSocket socket;
  socket.connectToServer(activationSocketPath());
  if (!socket.waitForConnected(1000)) return;
  socket.write(wireText(message));
  socket.waitForBytesWritten(1000);
  socket.waitForDisconnected(1000);
}
