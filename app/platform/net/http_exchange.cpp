#include "platform/net/http_exchange.h"

std::optional<QByteArray> HttpRequest::header(const QByteArray& lowerName) const {
  std::optional<QByteArray> joined;
  for (const auto& [name, value] : headers) {
    if (name != lowerName) continue;
    if (joined) joined->append(", ").append(value);
    else joined = value;
  }
  return joined;
}

QByteArray HttpRequest::path() const {
  const qsizetype mark = target.indexOf('?');
  return mark < 0 ? target : target.left(mark);
}

std::optional<QByteArray> HttpRequest::queryItem(const QByteArray& name) const {
  const qsizetype mark = target.indexOf('?');
  if (mark < 0) return std::nullopt;
  const QByteArray query = target.mid(mark + 1);
  for (const QByteArray& item : query.split('&')) {
    const qsizetype equals = item.indexOf('=');
    const QByteArray key = QByteArray::fromPercentEncoding(equals < 0 ? item : item.left(equals));
    if (key != name) continue;
    QByteArray value = equals < 0 ? QByteArray() : item.mid(equals + 1);
    value.replace('+', ' ');
    return QByteArray::fromPercentEncoding(value);
  }
  return std::nullopt;
}
