#include "sessions/vault/env_var.h"

#include "sessions/vault/vault_text.h"

bool EnvVar::operator==(const EnvVar& other) const {
  return id == other.id && value == other.value && isEnabled == other.isEnabled && VaultText::same(key, other.key);
}
