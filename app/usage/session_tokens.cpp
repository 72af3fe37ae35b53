#include "usage/session_tokens.h"

QJsonObject SessionTokens::toJson() const {
  QJsonObject o{{"tokens", double(tokens)}};
  if (lastAt) o.insert("lastAt", lastAt->toUTC().toString(Qt::ISODateWithMs));
  return o;
}

std::optional<SessionTokens> SessionTokens::fromJson(const QJsonObject& object) {
  if (!object.value("tokens").isDouble()) return std::nullopt;
  SessionTokens t;
  t.tokens = qint64(object.value("tokens").toDouble());
  if (object.contains("lastAt")) {
    const QDateTime at = QDateTime::fromString(object.value("lastAt").toString(), Qt::ISODateWithMs);
    if (!at.isValid()) return std::nullopt;
    t.lastAt = at.toUTC();
  }
  return t;
}
