#include "sessions/vault/env_vault_store.h"

#include "sessions/vault/vault_text.h"

EnvVaultStore& EnvVaultStore::shared() {
  static EnvVaultStore* store = new EnvVaultStore;
  return *store;
}

void EnvVaultStore::setVaults(const QList<EnvVault>& vaults) {
  vaults_ = vaults;
  Q_EMIT changed();
}

EnvVaultStore::Resolution EnvVaultStore::resolve(const QString& /*cwd*/,
                                                 const std::optional<QString>& /*groupId*/,
                                                 const QStringList& sessionVaultIds,
                                                 const ModelChoice& /*modelChoice*/,
                                                 const std::optional<QString>& /*baseURL*/) const {
  Resolution resolution;
  EnvResolver::Outcome& outcome = resolution.outcome;
  for (const QString& id : sessionVaultIds) {
    for (const EnvVault& vault : vaults_) {
      if (!VaultText::same(vault.id, id)) continue;
      for (const EnvVar& var : vault.enabledVars()) {
        if (!EnvResolver::isValidName(var.key) || EnvResolver::reserved().contains(var.key)) {
          if (!outcome.refused.contains(var.key)) outcome.refused.append(var.key);
          continue;
        }
        outcome.pairs.insert(var.key, var.value);
      }
    }
  }
  outcome.fingerprint = EnvResolver::fingerprintOf(outcome.pairs);
  return resolution;
}
