// The vault store the vault benches time: `count` vaults of `vars` variables each, and the median
// of a run's samples.
#pragma once

#include <QList>
#include <QUuid>
#include <algorithm>

#include "vault/env_vault.h"

inline QList<EnvVault> benchVaults(int count = 50, int vars = 20) {
  QList<EnvVault> vaults;
  const QDateTime now = QDateTime::currentDateTimeUtc();
  for (int v = 0; v < count; ++v) {
    EnvVault vault;
    vault.id = QStringLiteral("vault-%1").arg(v);
    vault.name = QStringLiteral("Vault %1").arg(v);
    vault.createdAt = vault.updatedAt = now;
    for (int i = 0; i < vars; ++i)
      vault.vars.append(EnvVar{QUuid::createUuid(), QStringLiteral("KEY_%1").arg(i), QStringLiteral("value-%1-%2").arg(v).arg(i), true});
    vaults.append(vault);
  }
  return vaults;
}

inline double benchMedian(QList<double> samples) {
  std::sort(samples.begin(), samples.end());
  return samples.at(samples.size() / 2);
}
