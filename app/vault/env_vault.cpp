#include "vault/env_vault.h"

#include <QJsonArray>
#include <QJsonObject>

#include "kit/json_fields.h"
#include "kit/ordered_json_writer.h"
#include "vault/env_vault_payload.h"
#include "vault/vault_text.h"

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
  const auto id = JsonFields::string(object, QStringLiteral("id"));
  const auto name = JsonFields::string(object, QStringLiteral("name"));
  if (!id || !name) return std::nullopt;
  std::optional<QString> color, kindText, createdText, updatedText;
  std::optional<bool> global;
  std::optional<QJsonArray> list;
  if (!JsonFields::optionalString(object, QStringLiteral("colorHex"), &color) ||
      !JsonFields::optionalBool(object, QStringLiteral("isGlobal"), &global) ||
      !JsonFields::optionalString(object, QStringLiteral("kind"), &kindText) ||
      !JsonFields::optionalArray(object, QStringLiteral("vars"), &list))
    return std::nullopt;
  EnvVault vault;
  vault.id = *id;
  vault.name = *name;
  vault.colorHex = color;
  vault.isGlobal = global.value_or(false);
  if (kindText) vault.kind = VaultKinds::fromText(*kindText);  // an unknown kind is no kind
  for (const QJsonValue& item : list.value_or(QJsonArray())) {
    const auto var = EnvVar::fromJson(item);
    if (!var) return std::nullopt;
    vault.vars.append(*var);
  }
  // A missing or null date is now; one of another type or form refuses the vault.
  if (!JsonFields::optionalString(object, QStringLiteral("createdAt"), &createdText) ||
      !JsonFields::optionalString(object, QStringLiteral("updatedAt"), &updatedText))
    return std::nullopt;
  const auto created = createdText ? EnvVaultPayload::dateFromText(*createdText) : now;
  const auto updated = updatedText ? EnvVaultPayload::dateFromText(*updatedText) : now;
  if (!created || !updated) return std::nullopt;
  vault.createdAt = *created;
  vault.updatedAt = *updated;
  return vault;
}

