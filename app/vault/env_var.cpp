#include "vault/env_var.h"

#include <QJsonObject>

#include "vault/env_vault_payload.h"
#include "vault/vault_text.h"
#include "kit/ordered_json_writer.h"

bool EnvVar::operator==(const EnvVar& other) const {
  return id == other.id && value == other.value && isEnabled == other.isEnabled && VaultText::same(key, other.key);
}

QByteArray EnvVar::toJson() const {
  OrderedJsonWriter json;
  json.text("id", EnvVaultPayload::idText(id)).text("key", key).text("value", value).boolean("isEnabled", isEnabled);
  return json.finish();
}

std::optional<EnvVar> EnvVar::fromJson(const QJsonValue& value) {
  if (!value.isObject()) return std::nullopt;
  const QJsonObject object = value.toObject();
  const QJsonValue idValue = object.value(QStringLiteral("id"));
  const QJsonValue keyValue = object.value(QStringLiteral("key"));
  const QJsonValue text = object.value(QStringLiteral("value"));
  const QJsonValue enabled = object.value(QStringLiteral("isEnabled"));
  if (!idValue.isString() || !keyValue.isString() || !text.isString() || !enabled.isBool()) return std::nullopt;
  const auto uuid = EnvVaultPayload::idFromText(idValue.toString());
  if (!uuid) return std::nullopt;
  return EnvVar{*uuid, keyValue.toString(), text.toString(), enabled.toBool()};
}

