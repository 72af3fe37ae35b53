#include "gateways/model_choice.h"

namespace {

// An optional sign and at least one ASCII digit, the value fitting 64 bits. Stricter than
// QString::toLongLong, which also accepts surrounding spaces.
std::optional<qint64> decimalWindow(const QString& text) {
  qsizetype start = (text.startsWith(u'+') || text.startsWith(u'-')) ? 1 : 0;
  if (start >= text.size()) return std::nullopt;
  for (qsizetype i = start; i < text.size(); ++i)
    if (text.at(i) < u'0' || text.at(i) > u'9') return std::nullopt;
  bool ok = false;
  const qint64 value = text.toLongLong(&ok);
  if (!ok) return std::nullopt;
  return value;
}

}  // namespace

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
  const qsizetype bar = rest.lastIndexOf(QLatin1Char('|'));
  const std::optional<qint64> window = bar < 0 ? std::nullopt : decimalWindow(rest.mid(bar + 1));
  if (!window) {
    // No window: the whole rest is the id, once an empty tail after the last "|" is left out.
    const QString id = bar == rest.size() - 1 ? rest.left(bar) : rest;
    return id.isEmpty() ? automatic() : openRouter(id);
  }
  const QString id = rest.left(bar);
  // "or:|5": the empty id is left out and the one piece left is taken as the id.
  if (id.isEmpty()) return openRouter(rest.mid(bar + 1));
  return openRouter(id, window);
}

std::optional<ModelChoice> ModelChoice::fromJson(const QJsonValue& value) {
  if (!value.isString()) return std::nullopt;
  return fromStorageKey(value.toString());
}

QList<EnvVault> ModelChoice::applicable(const QList<EnvVault>& vaults) const {
  if (kind != Kind::native) return vaults;
  QList<EnvVault> kept;
  for (const EnvVault& vault : vaults)
    if (!vault.isGatewayKind()) kept.append(vault);
  return kept;
}

QMap<QString, QString> ModelChoice::cardPairs() const {
  if (kind != Kind::openRouter) return {};
  QMap<QString, QString> pairs{{QStringLiteral("ANTHROPIC_MODEL"), id}};
  if (contextWindow && *contextWindow > 0)
    pairs.insert(QStringLiteral("CLAUDE_CODE_MAX_CONTEXT_TOKENS"), QString::number(*contextWindow));
  return pairs;
}
