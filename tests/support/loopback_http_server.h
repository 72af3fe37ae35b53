// A small HTTP/1.1 server on 127.0.0.1 for tests that talk to a real server: each request is
// recorded and answered by the handler the test gives (default: 404).
#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <functional>

class QTcpServer;

class LoopbackHttpServer : public QObject {
  Q_OBJECT
 public:
  struct Request {
    QByteArray method;
    QByteArray path;  // with the query
    QMap<QByteArray, QByteArray> headers;  // names lower-cased
    QByteArray body;
  };
  struct Response {
    int status = 200;
    QMap<QByteArray, QByteArray> headers;
    QByteArray body;
    int delayMs = 0;        // answer after this long
    bool closeWithoutReply = false;
    // Sends the headers with the whole body's Content-Length, then only this many body bytes,
    // and closes (-1: the whole body).
    qsizetype bodyBytesBeforeClose = -1;
    // Leaves the connection open after the answer, so that only the client can close it: a test
    // can then wait for a client's abort to have reached its socket.
    bool keepOpenAfterReply = false;
  };
  using Handler = std::function<Response(const Request&)>;

  explicit LoopbackHttpServer(Handler handler = {}, QObject* parent = nullptr);
  ~LoopbackHttpServer() override;

  quint16 port() const;
  QString baseUrl() const;  // "http://127.0.0.1:<port>"
  void setHandler(Handler handler) { handler_ = std::move(handler); }
  const QList<Request>& requests() const { return requests_; }
  // Connections that carried a request and that the clients have not closed yet.
  int openConnections() const { return openConnections_; }

 private:
  void onConnection();

  QTcpServer* server_;
  Handler handler_;
  QList<Request> requests_;
  int openConnections_ = 0;
};
