// What the gateway client tests share: answers of the loopback server, waiting for one callback,
// a raw server that keeps the request bytes exactly as sent, and file facts.
#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QJsonDocument>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

#include "support/loopback_http_server.h"
#include "support/test_env.h"

inline LoopbackHttpServer::Response answer(int status, QByteArray body = {}, int delayMs = 0) {
  LoopbackHttpServer::Response response;
  response.status = status;
  response.body = std::move(body);
  response.delayMs = delayMs;
  return response;
}

inline QByteArray json(const char* text) { return QByteArray(text); }

// Starts an asynchronous call that reports through a callback and waits for its one answer.
template <typename Value>
std::optional<Value> awaitAnswer(const std::function<void(std::function<void(const Value&)>)>& start,
                                 std::chrono::milliseconds patience = testenv::kSlowWait) {
  auto slot = std::make_shared<std::optional<Value>>();
  start([slot](const Value& value) { *slot = value; });
  testenv::waitUntil([slot] { return slot->has_value(); }, patience);
  return *slot;
}

// A server that answers every request with a 401 and keeps each request's bytes as they came.
class RawHttpServer : public QObject {
 public:
  RawHttpServer() {
    server_.listen(QHostAddress::LocalHost, 0);
    connect(&server_, &QTcpServer::newConnection, this, [this] {
      while (QTcpSocket* socket = server_.nextPendingConnection()) {
        connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
          buffer_ += socket->readAll();
          if (!buffer_.contains("\r\n\r\n")) return;
          requests.append(buffer_);
          buffer_.clear();
          socket->write("HTTP/1.1 401 Unauthorized\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
          socket->disconnectFromHost();
        });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
      }
    });
  }
  QString baseUrl() const { return QStringLiteral("http://127.0.0.1:%1").arg(server_.serverPort()); }
  QList<QByteArray> requests;

 private:
  QTcpServer server_;
  QByteArray buffer_;
};

// "600" for a file of mode 0600, as `stat -c %a` prints it.
inline QString octalMode(const QString& path) {
  QProcess stat;
  stat.start(QStringLiteral("stat"), {QStringLiteral("-c"), QStringLiteral("%a"), path});
  stat.waitForFinished();
  return QString::fromUtf8(stat.readAllStandardOutput()).trimmed();
}

// The SHA-256 of the text as `printf %s TEXT | sha256sum` gives it: an independent reckoning.
inline QString sha256sum(const QString& text) {
  QProcess sum;
  sum.start(QStringLiteral("sha256sum"), QStringList{});
  sum.write(text.toUtf8());
  sum.closeWriteChannel();
  sum.waitForFinished();
  return QString::fromUtf8(sum.readAllStandardOutput()).section(QLatin1Char(' '), 0, 0);
}
