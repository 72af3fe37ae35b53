#include "bridge/session_query_request.h"

#include <QJsonDocument>
#include <QJsonParseError>
#include <cmath>
#include <limits>

std::optional<SessionQueryRequest> SessionQueryRequest::decode(const QByteArray& bytes) {
  QJsonParseError error{};
  const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
  if (error.error != QJsonParseError::NoError || !document.isObject()) return std::nullopt;
  SessionQueryRequest request;
  request.object = document.object();
  const QJsonValue op = request.object.value(QLatin1String("op"));
  if (request.object.isEmpty() || !op.isString()) return std::nullopt;
  request.op = op.toString();
  if (const QJsonValue name = request.object.value(QLatin1String("name")); name.isString())
    request.name = name.toString();
  request.claimedPid = pidValue(request.object.value(QLatin1String("caller_pid")));
  return request;
}

std::optional<qint32> SessionQueryRequest::pidValue(const QJsonValue& value) {
  if (value.isBool()) return value.toBool() ? 1 : 0;
  if (!value.isDouble()) return std::nullopt;
  const double whole = std::trunc(value.toDouble());
  // Casting a value outside the type's range is undefined: such a pid names nobody.
  if (!std::isfinite(whole) || whole < double(std::numeric_limits<qint32>::min()) ||
      whole > double(std::numeric_limits<qint32>::max()))
    return std::nullopt;
  return static_cast<qint32>(whole);
}
