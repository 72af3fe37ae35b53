#include "teams/team_vaults.h"

#include "gateways/gateway_exclusivity.h"
#include "groups/work_group.h"

namespace TeamVaults {

QList<EnvVault> candidates(const QList<EnvVault>& vaults) {
  QList<EnvVault> kept;
  for (const EnvVault& vault : vaults)
    if (!vault.isGlobal) kept.append(vault);
  return kept;
}

bool isOn(const WorkGroup& group, const QString& vaultId) { return group.vaultIds && group.vaultIds->contains(vaultId); }

Toggled toggled(const WorkGroup& group, const EnvVault& vault, bool on, const QList<EnvVault>& vaults) {
  Toggled result{group.vaultIds.value_or(QStringList()), std::nullopt};
  if (!on) {
    result.vaultIds.removeAll(vault.id);
    return result;
  }
  QList<EnvVault> current;
  for (const EnvVault& candidate : vaults)
    if (result.vaultIds.contains(candidate.id)) current.append(candidate);
  for (const EnvVault& off : GatewayExclusivity::aoLigar(vault, current)) {
    result.vaultIds.removeAll(off.id);
    result.switchedOff = off.name;
  }
  result.vaultIds.append(vault.id);
  return result;
}

}  // namespace TeamVaults
