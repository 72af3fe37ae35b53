#include "sessions/vault/env_vault_store.h"

EnvVaultStore& EnvVaultStore::shared() {
  static EnvVaultStore* store = new EnvVaultStore;
  return *store;
}

void EnvVaultStore::setVaults(const QList<Vault>& vaults) {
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
    for (const Vault& vault : vaults_) {
      if (vault.id != id) continue;
      for (auto it = vault.pairs.cbegin(); it != vault.pairs.cend(); ++it) {
        if (!EnvResolver::isValidName(it.key()) || EnvResolver::reserved().contains(it.key())) {
          if (!outcome.refused.contains(it.key())) outcome.refused.append(it.key());
          continue;
        }
        outcome.pairs.insert(it.key(), it.value());
      }
    }
  }
  outcome.fingerprint = EnvResolver::fingerprintOf(outcome.pairs);
  return resolution;
}
