// One HTTP request with a deadline for the whole exchange and a cap on the body, answered once
// on the main thread. QNetworkRequest's transfer timeout bounds only silence, so a server that
// dribbles a byte at a time would otherwise hold a request open for ever.
//
// Every request first passes NetworkAccess::allowsSecrets; one that carries a secret follows
// redirects within its origin only. TLS errors are never ignored. The reply is parented to the
// context: when the context goes, the request is cancelled and `done` never runs.
#pragma once

#include <QByteArray>
#include <QList>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPair>
#include <QObject>
#include <QString>
#include <chrono>
#include <functional>

namespace BoundedRequest {

struct Limits {
  std::chrono::milliseconds deadline{60000};
  qint64 maxBody = 8 * 1024 * 1024;
};

struct Answer {
  bool responded = false;  // an HTTP response came back whole, of any status
  int status = 0;          // its status (0 when the response is not HTTP)
  QByteArray body;
  QString error;           // why there is no response, when !responded
  QList<QPair<QByteArray, QByteArray>> headers;  // the response's header fields, as sent
  // Why there is no response, as a code: `error` may hold the URL, this never does. A request
  // refused before connecting is ProtocolUnknownError, one cut at its deadline TimeoutError, one
  // cut for its size OperationCanceledError.
  QNetworkReply::NetworkError networkError = QNetworkReply::NoError;

  static Answer failure(QString why, QNetworkReply::NetworkError code = QNetworkReply::UnknownNetworkError) {
    return Answer{false, 0, {}, std::move(why), {}, code};
  }
  // The value of the first header field named `name` (case-insensitive); empty when none.
  QByteArray header(const QByteArray& name) const {
    for (const auto& [key, value] : headers)
      if (key.compare(name, Qt::CaseInsensitive) == 0) return value;
    return {};
  }
};

using Done = std::function<void(const Answer&)>;

enum class Verb { get, post };

struct Call {
  QNetworkRequest request;
  Verb verb = Verb::get;
  QByteArray body;           // for post
  bool carriesSecret = true;  // same-origin redirects only
  Limits limits;
  bool followsRedirects = true;  // false: a redirect comes back as its own 3xx answer
};

inline const QString kTooLarge = QStringLiteral("response too large");

// Main thread only. A refused or unusable URL answers on the next turn of the event loop,
// without any connection attempted.
void send(const Call& call, QObject* context, Done done);

// The text of a request that ran out of time.
QString timedOutText(std::chrono::milliseconds deadline);

}  // namespace BoundedRequest
