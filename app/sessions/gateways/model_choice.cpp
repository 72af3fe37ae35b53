#include "sessions/gateways/model_choice.h"

QString ModelChoice::storageKey() const {
  switch (kind) {
    case Kind::automatic:
      return QStringLiteral("automatic");
    case Kind::native:
      return QStringLiteral("native");
    case Kind::openRouter:
      break;
  }
  QString key = QStringLiteral("or:") + id;
  if (contextWindow) key += QLatin1Char('|') + QString::number(*contextWindow);
  return key;
}

ModelChoice ModelChoice::fromStorageKey(const QString& key) {
  if (key == QLatin1String("native")) return native();
  if (!key.startsWith(QLatin1String("or:"))) return automatic();
  const QString rest = key.mid(3);
  if (rest.isEmpty()) return automatic();
  const qsizetype bar = rest.indexOf(QLatin1Char('|'));
  if (bar < 0) return openRouter(rest);
  bool ok = false;
  const qint64 window = rest.mid(bar + 1).toLongLong(&ok);
  return openRouter(rest.left(bar), ok ? std::optional<qint64>(window) : std::nullopt);
}

std::optional<ModelChoice> ModelChoice::fromJson(const QJsonValue& value) {
  if (!value.isString()) return std::nullopt;
  return fromStorageKey(value.toString());
}
