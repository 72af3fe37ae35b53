#include "vault/env_vault_payload.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QUuid>

namespace EnvVaultPayload {

QString dateText(const QDateTime& time) {
  return time.toUTC().toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss'Z'"));
}

std::optional<QDateTime> dateFromText(const QString& text) {
  static const QRegularExpression form(QStringLiteral("^[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9]{2}:[0-9]{2}:[0-9]{2}Z$"));
  if (!form.match(text).hasMatch()) return std::nullopt;
  // Date and time apart, so that no local time zone (and no gap of its clock change) takes part.
  const QDate date = QDate::fromString(text.left(10), QStringLiteral("yyyy-MM-dd"));
  const QTime time = QTime::fromString(text.mid(11, 8), QStringLiteral("HH:mm:ss"));
  if (!date.isValid() || !time.isValid()) return std::nullopt;
  return QDateTime(date, time, Qt::UTC);
}

QString idText(const QUuid& id) { return id.toString(QUuid::WithoutBraces).toUpper(); }

std::optional<QUuid> idFromText(const QString& text) {
  static const QRegularExpression form(
      QStringLiteral("^[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}$"));
  if (!form.match(text).hasMatch()) return std::nullopt;
  return QUuid::fromString(text);
}

QByteArray encode(const QList<EnvVault>& vaults) {
  QByteArray json = R"({"vaults":[)";
  for (qsizetype i = 0; i < vaults.size(); ++i) {
    if (i > 0) json.append(',');
    json.append(vaults[i].toJson());
  }
  json.append("]}");
  return json;
}

std::optional<QList<EnvVault>> decode(const QByteArray& json, const QDateTime& now) {
  QJsonParseError error{};
  const QJsonDocument document = QJsonDocument::fromJson(json, &error);
  if (error.error != QJsonParseError::NoError || !document.isObject()) return std::nullopt;
  const QJsonValue list = document.object().value(QStringLiteral("vaults"));
  if (!list.isArray()) return std::nullopt;
  QList<EnvVault> vaults;
  for (const QJsonValue& item : list.toArray()) {
    const auto vault = EnvVault::fromJson(item, now);
    if (!vault) return std::nullopt;
    vaults.append(*vault);
  }
  return vaults;
}

}  // namespace EnvVaultPayload
