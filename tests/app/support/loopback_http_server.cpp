#include "loopback_http_server.h"

#include <QHostAddress>
#include <QTcpSocket>

LoopbackHttpServer::LoopbackHttpServer(QObject* parent) : QObject(parent) {
  server_.listen(QHostAddress::LocalHost, 0);
  connect(&server_, &QTcpServer::newConnection, this, [this] {
    while (QTcpSocket* socket = server_.nextPendingConnection()) {
      ++connections_;
      socket->setParent(this);
      connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadable(socket); });
      connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }
  });
}

QString LoopbackHttpServer::baseURL() const {
  return QStringLiteral("http://127.0.0.1:%1").arg(port());
}

void LoopbackHttpServer::onReadable(QTcpSocket* socket) {
  QByteArray& buffer = buffers_[socket];
  buffer += socket->readAll();
  const qsizetype headerEnd = buffer.indexOf("\r\n\r\n");
  if (headerEnd < 0) return;
  Request request;
  const QList<QByteArray> lines = buffer.left(headerEnd).split('\n');
  const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
  request.method = requestLine.value(0);
  request.path = requestLine.value(1);
  for (qsizetype i = 1; i < lines.size(); ++i) {
    const qsizetype colon = lines[i].indexOf(':');
    if (colon > 0) request.headers.insert(lines[i].left(colon).trimmed().toLower(), lines[i].mid(colon + 1).trimmed());
  }
  const qsizetype length = request.headers.value("content-length").toLongLong();
  if (buffer.size() < headerEnd + 4 + length) return;
  request.body = buffer.mid(headerEnd + 4, length);
  buffers_.remove(socket);
  requests_.append(request);
  answer(socket);
}

void LoopbackHttpServer::answer(QTcpSocket* socket) {
  switch (reply_.mode) {
    case Reply::Mode::silent:
      return;
    case Reply::Mode::hangUp:
      socket->abort();
      return;
    case Reply::Mode::answer:
      break;
  }
  QByteArray response = "HTTP/1.1 " + QByteArray::number(reply_.status) + " Status\r\n";
  response += "Content-Length: " + QByteArray::number(reply_.body.size()) + "\r\nConnection: close\r\n";
  for (const auto& [name, value] : reply_.headers) response += name + ": " + value + "\r\n";
  response += "\r\n" + reply_.body;
  socket->write(response);
  socket->disconnectFromHost();
}
