#include "vault/env_vault_payload.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QUuid>

#include "vault/vault_text.h"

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

namespace {

// {"<vault id>":["<VARIABLE ID>",…],…}, vaults and ids in sorted order, empty sets left out.
QByteArray heldJson(const SyncedNameHold::HeldByVault& held) {
  QJsonObject object;
  for (auto it = held.begin(); it != held.end(); ++it) {
    if (it->isEmpty()) continue;
    QStringList ids;
    for (const QUuid& id : *it) ids.append(idText(id));
    ids.sort();
    object.insert(it.key(), QJsonArray::fromStringList(ids));
  }
  return object.isEmpty() ? QByteArray() : QJsonDocument(object).toJson(QJsonDocument::Compact);
}

std::optional<SyncedNameHold::HeldByVault> heldFrom(const QJsonValue& value) {
  SyncedNameHold::HeldByVault held;
  if (value.isUndefined()) return held;
  if (!value.isObject()) return std::nullopt;
  const QJsonObject object = value.toObject();
  for (auto it = object.begin(); it != object.end(); ++it) {
    if (!it->isArray()) return std::nullopt;
    SyncedNameHold::Held& ids = held[VaultText::canonical(it.key())];
    for (const QJsonValue& item : it->toArray()) {
      const auto id = item.isString() ? idFromText(item.toString()) : std::nullopt;
      if (!id) return std::nullopt;
      ids.insert(*id);
    }
  }
  return held;
}

}  // namespace

QByteArray encode(const QList<EnvVault>& vaults, const SyncedNameHold::HeldByVault& held) {
  QByteArray json = R"({"vaults":[)";
  for (qsizetype i = 0; i < vaults.size(); ++i) {
    if (i > 0) json.append(',');
    json.append(vaults[i].toJson());
  }
  json.append("]");
  if (const QByteArray holds = heldJson(held); !holds.isEmpty()) json.append(R"(,"held":)").append(holds);
  json.append("}");
  return json;
}

std::optional<QList<EnvVault>> decode(const QByteArray& json, const QDateTime& now) {
  std::optional<Contents> contents = decodeContents(json, now);
  if (!contents) return std::nullopt;
  return std::move(contents->vaults);
}

std::optional<Contents> decodeContents(const QByteArray& json, const QDateTime& now) {
  QJsonParseError error{};
  const QJsonDocument document = QJsonDocument::fromJson(json, &error);
  if (error.error != QJsonParseError::NoError || !document.isObject()) return std::nullopt;
  const QJsonValue list = document.object().value(QStringLiteral("vaults"));
  if (!list.isArray()) return std::nullopt;
  Contents contents;
  for (const QJsonValue& item : list.toArray()) {
    const auto vault = EnvVault::fromJson(item, now);
    if (!vault) return std::nullopt;
    contents.vaults.append(*vault);
  }
  std::optional<SyncedNameHold::HeldByVault> held = heldFrom(document.object().value(QStringLiteral("held")));
  if (!held) return std::nullopt;
  contents.held = std::move(*held);
  return contents;
}

}  // namespace EnvVaultPayload
