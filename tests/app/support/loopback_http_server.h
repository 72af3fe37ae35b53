// A small HTTP/1.1 server on 127.0.0.1 for client tests: it records every request and answers
// each with the reply set for it (or stays silent, or hangs up without a word).
#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QTcpServer>

class QTcpSocket;

class LoopbackHttpServer : public QObject {
  Q_OBJECT
 public:
  struct Request {
    QByteArray method;
    QByteArray path;
    QMap<QByteArray, QByteArray> headers;  // names lower-cased
    QByteArray body;
  };
  struct Reply {
    enum class Mode { answer, silent, hangUp };
    Reply(int status = 200, QByteArray body = {}, QList<QPair<QByteArray, QByteArray>> headers = {},
          Mode mode = Mode::answer)
        : status(status), body(std::move(body)), headers(std::move(headers)), mode(mode) {}
    static Reply silent() { return Reply(200, {}, {}, Mode::silent); }
    static Reply hangUp() { return Reply(200, {}, {}, Mode::hangUp); }

    int status;
    QByteArray body;
    QList<QPair<QByteArray, QByteArray>> headers;
    Mode mode;
  };

  explicit LoopbackHttpServer(QObject* parent = nullptr);

  quint16 port() const { return server_.serverPort(); }
  QString baseURL() const;
  void setReply(const Reply& reply) { reply_ = reply; }

  int connectionCount() const { return connections_; }
  const QList<Request>& requests() const { return requests_; }

 private:
  void onReadable(QTcpSocket* socket);
  void answer(QTcpSocket* socket);

  QTcpServer server_;
  Reply reply_;
  int connections_ = 0;
  QList<Request> requests_;
  QMap<QTcpSocket*, QByteArray> buffers_;
};
