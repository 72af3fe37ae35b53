#include "vault/synced_name_hold.h"

#include <algorithm>

#include "vault/launch_altering_names.h"
#include "vault/vault_text.h"

namespace SyncedNameHold {
namespace {

const EnvVar* firstWithId(const EnvVault& vault, const QUuid& id) {
  for (const EnvVar& var : vault.vars)
    if (var.id == id) return &var;
  return nullptr;
}

bool stillHeld(const EnvVar& var, const Held& held) {
  return held.contains(var.id) && LaunchAlteringNames::marked(var.key);
}

}  // namespace

Held arriving(const EnvVault& arriving, const std::optional<EnvVault>& here, const Held& heldHere) {
  Held held;
  for (const EnvVar& var : arriving.vars) {
    if (!LaunchAlteringNames::marked(var.key)) continue;
    const EnvVar* mine = here ? firstWithId(*here, var.id) : nullptr;
    const bool allowedHere =
        mine && !heldHere.contains(var.id) && VaultText::same(mine->key, var.key) && mine->value == var.value;
    if (!allowedHere) held.insert(var.id);
  }
  return held;
}

EnvVault released(const EnvVault& vault, const Held& held) {
  if (held.isEmpty()) return vault;
  EnvVault result = vault;
  // A held endpoint or proxy holds the whole vault: its tokens belong with the endpoint it names,
  // and without it they would go to the default one.
  const bool endpointHeld = std::any_of(vault.vars.cbegin(), vault.vars.cend(), [&](const EnvVar& var) {
    return stillHeld(var, held) && LaunchAlteringNames::markOf(var.key) == LaunchAlteringNames::Mark::sendsElsewhere;
  });
  if (endpointHeld) result.vars.clear();
  else result.vars.removeIf([&](const EnvVar& var) { return stillHeld(var, held); });
  return result;
}

QStringList heldKeys(const EnvVault& vault, const Held& held) {
  QStringList keys;
  for (const EnvVar& var : vault.vars)
    if (stillHeld(var, held) && !keys.contains(var.key)) keys.append(var.key);
  return keys;
}

Held within(const EnvVault& vault, const Held& held) {
  Held kept;
  for (const EnvVar& var : vault.vars)
    if (held.contains(var.id)) kept.insert(var.id);
  return kept;
}

}  // namespace SyncedNameHold
