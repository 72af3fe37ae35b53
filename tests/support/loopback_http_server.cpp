#include "support/loopback_http_server.h"

#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <memory>
#include <utility>

#include "support/test_env.h"

namespace {

QByteArray reasonPhrase(int status) {
  switch (status) {
    case 200: return "OK";
    case 204: return "No Content";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 404: return "Not Found";
    case 429: return "Too Many Requests";
    case 500: return "Internal Server Error";
    case 503: return "Service Unavailable";
    default: return "Status";
  }
}

// Parses one complete request from the front of the buffer; false while more bytes are needed.
bool parseRequest(QByteArray& buffer, LoopbackHttpServer::Request& request) {
  const qsizetype headerEnd = buffer.indexOf("\r\n\r\n");
  if (headerEnd < 0) return false;
  const QList<QByteArray> lines = buffer.left(headerEnd).split('\n');
  const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
  request.method = first.value(0);
  request.path = first.value(1);
  for (qsizetype i = 1; i < lines.size(); ++i) {
    const qsizetype colon = lines[i].indexOf(':');
    if (colon > 0)
      request.headers.insert(lines[i].left(colon).trimmed().toLower(), lines[i].mid(colon + 1).trimmed());
  }
  const qsizetype length = request.headers.value("content-length", "0").toLongLong();
  if (buffer.size() < headerEnd + 4 + length) return false;
  request.body = buffer.mid(headerEnd + 4, length);
  buffer.remove(0, headerEnd + 4 + length);
  return true;
}

}  // namespace

LoopbackHttpServer::LoopbackHttpServer(Handler handler, QObject* parent)
    : QObject(parent), server_(new QTcpServer(this)), handler_(std::move(handler)) {
  server_->listen(QHostAddress::LocalHost, 0);
  connect(server_, &QTcpServer::newConnection, this, &LoopbackHttpServer::onConnection);
}

// A request the client cut short (its deadline passed while this server held the answer back)
// is aborted on Qt's network thread; a process that ends before that thread has closed the
// connection leaves the request's objects unfreed. So the server waits, a bounded time, for its
// clients to hang up before it goes.
LoopbackHttpServer::~LoopbackHttpServer() {
  if (openConnections_ > 0) testenv::waitUntil([this] { return openConnections_ == 0; }, std::chrono::seconds(15));
}

quint16 LoopbackHttpServer::port() const { return server_->serverPort(); }

QString LoopbackHttpServer::baseUrl() const {
  return QStringLiteral("http://127.0.0.1:%1").arg(port());
}

void LoopbackHttpServer::onConnection() {
  while (QTcpSocket* socket = server_->nextPendingConnection()) {
    auto buffer = std::make_shared<QByteArray>();
    // A connection counts from its first request: a client's spare connection that never carries
    // one is its pool's business, and it may keep it open for as long as it likes.
    auto counted = std::make_shared<bool>(false);
    connect(socket, &QTcpSocket::disconnected, this, [this, counted] {
      if (*counted) --openConnections_;
    });
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    connect(socket, &QTcpSocket::readyRead, this, [this, socket, buffer, counted] {
      buffer->append(socket->readAll());
      Request request;
      if (!parseRequest(*buffer, request)) return;
      requests_.append(request);
      if (!std::exchange(*counted, true)) ++openConnections_;
      const Response response = handler_ ? handler_(request) : Response{404, {}, "not found"};
      QPointer<QTcpSocket> guarded(socket);
      auto reply = [guarded, response] {
        if (!guarded) return;
        if (response.closeWithoutReply) {
          guarded->abort();
          return;
        }
        QByteArray bytes = "HTTP/1.1 " + QByteArray::number(response.status) + ' ' +
                           reasonPhrase(response.status) + "\r\n";
        for (auto it = response.headers.begin(); it != response.headers.end(); ++it)
          bytes += it.key() + ": " + it.value() + "\r\n";
        bytes += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\nConnection: close\r\n\r\n" +
                 (response.bodyBytesBeforeClose < 0 ? response.body : response.body.left(response.bodyBytesBeforeClose));
        guarded->write(bytes);
        if (!response.keepOpenAfterReply) guarded->disconnectFromHost();
      };
      if (response.delayMs > 0)
        QTimer::singleShot(response.delayMs, this, reply);
      else
        reply();
    });
  }
}
