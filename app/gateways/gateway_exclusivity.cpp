#include "gateways/gateway_exclusivity.h"

#include <QHash>
#include <QSet>

#include "gateways/gateway_vault.h"
#include "vault/vault_text.h"

namespace GatewayExclusivity {

Outcome vencedor(const QList<Candidate>& entre) {
  QList<const Candidate*> kept;
  QHash<QString, EnvResolver::Level> highest;  // by canonical id
  for (const Candidate& candidate : entre) {
    if (!candidate.vault.isGatewayKind()) continue;
    kept.append(&candidate);
    const QString id = VaultText::canonical(candidate.vault.id);
    const auto found = highest.find(id);
    if (found == highest.end()) highest.insert(id, candidate.level);
    else if (candidate.level > *found) *found = candidate.level;
  }
  if (kept.isEmpty()) return {};

  // The greatest by (the id's highest level, position): the last of the highest level.
  const Candidate* winner = kept.first();
  for (const Candidate* candidate : kept)
    if (highest.value(VaultText::canonical(candidate->vault.id)) >= highest.value(VaultText::canonical(winner->vault.id)))
      winner = candidate;

  Outcome outcome{winner->vault, {}};
  QSet<QString> seen{VaultText::canonical(winner->vault.id)};
  for (const Candidate* candidate : kept) {
    const QString id = VaultText::canonical(candidate->vault.id);
    if (seen.contains(id)) continue;
    seen.insert(id);
    outcome.sombreados.append(candidate->vault);
  }
  return outcome;
}

QList<EnvVault> aplicando(const QList<EnvVault>& sombreados, const QList<EnvVault>& a) {
  if (sombreados.isEmpty()) return a;
  QSet<QString> ids;
  for (const EnvVault& shadowed : sombreados) ids.insert(VaultText::canonical(shadowed.id));
  QList<EnvVault> result;
  result.reserve(a.size());
  for (const EnvVault& vault : a) {
    const QStringList& managed = GatewayVault::managedKeys(vault.kind);
    if (!ids.contains(VaultText::canonical(vault.id)) || managed.isEmpty()) {
      result.append(vault);
      continue;
    }
    EnvVault stripped = vault;
    stripped.vars.clear();
    for (const EnvVar& var : vault.vars)
      if (!GatewayVault::holdsKey(managed, var.key)) stripped.vars.append(var);
    result.append(stripped);
  }
  return result;
}

QList<EnvVault> aoLigar(const EnvVault& vault, const QList<EnvVault>& entre) {
  if (!vault.isGatewayKind()) return {};
  QList<EnvVault> off;
  for (const EnvVault& other : entre)
    if (other.isGatewayKind() && !VaultText::same(other.id, vault.id)) off.append(other);
  return off;
}

}  // namespace GatewayExclusivity
