#include "sessions/vault/env_vault.h"

#include "sessions/vault/vault_text.h"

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
