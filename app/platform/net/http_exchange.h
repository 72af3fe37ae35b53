// One HTTP request as the server read it, and the answer a handler gives. Plain values: the
// transport fills the request on its network thread and writes the response there.
#pragma once

#include <QByteArray>
#include <QList>
#include <optional>
#include <utility>

struct HttpRequest {
  QByteArray method;  // "GET", "POST", ...
  QByteArray target;  // path and query, as sent
  QList<std::pair<QByteArray, QByteArray>> headers = {};  // names in lower case, in arrival order
  QByteArray body;
  QByteArray remoteAddress;  // the peer's address in text form
  bool upgrade = false;      // a WebSocket upgrade request

  // The fields of that name (lower case) joined with ", "; none when there is no such field.
  std::optional<QByteArray> header(const QByteArray& lowerName) const;
  // The target before its "?".
  QByteArray path() const;
  // The first query item of that name, percent-decoded; none when there is none.
  std::optional<QByteArray> queryItem(const QByteArray& name) const;
};

struct HttpResponse {
  int status = 200;
  QByteArray contentType;  // empty: no body, no content type
  QByteArray body;
  // What may keep the answer: nothing by default; an answer that holds no secret may say more.
  QByteArray cacheControl = QByteArrayLiteral("no-store");
  // Fields of the answer's own (name, value), such as a page's Content-Security-Policy.
  QList<std::pair<QByteArray, QByteArray>> headers = {};

  static HttpResponse empty(int status) { return HttpResponse{status, {}, {}}; }
};
