#include "vault/env_vault.h"

#include <QJsonArray>
#include <QJsonObject>

#include "vault/env_vault_payload.h"
#include "vault/vault_text.h"
#include "kit/ordered_json_writer.h"

QList<EnvVar> EnvVault::enabledVars() const {
  QList<EnvVar> enabled;
  for (const EnvVar& var : vars)
    if (var.isEnabled) enabled.append(var);
  return enabled;
}

bool EnvVault::operator==(const EnvVault& other) const {
  return VaultText::same(id, other.id) && VaultText::same(name, other.name) && colorHex == other.colorHex &&
         isGlobal == other.isGlobal && kind == other.kind && vars == other.vars && createdAt == other.createdAt &&
         updatedAt == other.updatedAt;
}

namespace {

// An optional member: missing or null is "absent", any other type than `want` a failure.
bool optionalMember(const QJsonObject& object, const QString& name, QJsonValue::Type want, QJsonValue* out) {
  const QJsonValue value = object.value(name);
  *out = value;
  return value.isUndefined() || value.isNull() || value.type() == want;
}

bool presentMember(const QJsonValue& value) { return !value.isUndefined() && !value.isNull(); }

std::optional<QDateTime> optionalDate(const QJsonObject& object, const QString& name, const QDateTime& now) {
  QJsonValue value;
  if (!optionalMember(object, name, QJsonValue::String, &value)) return std::nullopt;
  if (!presentMember(value)) return now;
  return EnvVaultPayload::dateFromText(value.toString());
}

}  // namespace

QByteArray EnvVault::toJson() const {
  QByteArray list = "[";
  for (const EnvVar& var : vars) {
    if (list.size() > 1) list.append(',');
    list.append(var.toJson());
  }
  list.append(']');
  OrderedJsonWriter json;
  json.text("id", id).text("name", name);
  if (colorHex) json.text("colorHex", *colorHex);
  json.boolean("isGlobal", isGlobal);
  if (kind) json.text("kind", VaultKinds::textForm(*kind));
  json.raw("vars", list)
      .text("createdAt", EnvVaultPayload::dateText(createdAt))
      .text("updatedAt", EnvVaultPayload::dateText(updatedAt));
  return json.finish();
}

std::optional<EnvVault> EnvVault::fromJson(const QJsonValue& value, const QDateTime& now) {
  if (!value.isObject()) return std::nullopt;
  const QJsonObject object = value.toObject();
  const QJsonValue idValue = object.value(QStringLiteral("id"));
  const QJsonValue nameValue = object.value(QStringLiteral("name"));
  if (!idValue.isString() || !nameValue.isString()) return std::nullopt;
  QJsonValue color, global, kindValue, list;
  if (!optionalMember(object, QStringLiteral("colorHex"), QJsonValue::String, &color) ||
      !optionalMember(object, QStringLiteral("isGlobal"), QJsonValue::Bool, &global) ||
      !optionalMember(object, QStringLiteral("kind"), QJsonValue::String, &kindValue) ||
      !optionalMember(object, QStringLiteral("vars"), QJsonValue::Array, &list))
    return std::nullopt;
  EnvVault vault;
  vault.id = idValue.toString();
  vault.name = nameValue.toString();
  if (presentMember(color)) vault.colorHex = color.toString();
  vault.isGlobal = global.toBool(false);
  if (presentMember(kindValue)) vault.kind = VaultKinds::fromText(kindValue.toString());  // an unknown kind is no kind
  for (const QJsonValue& item : list.toArray()) {
    const auto var = EnvVar::fromJson(item);
    if (!var) return std::nullopt;
    vault.vars.append(*var);
  }
  const auto created = optionalDate(object, QStringLiteral("createdAt"), now);
  const auto updated = optionalDate(object, QStringLiteral("updatedAt"), now);
  if (!created || !updated) return std::nullopt;
  vault.createdAt = *created;
  vault.updatedAt = *updated;
  return vault;
}

