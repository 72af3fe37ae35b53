#include "navigation/model/menus/project_vault_toggle.h"

#include "gateways/gateway_exclusivity.h"

ProjectVaultToggle::Outcome ProjectVaultToggle::apply(const QStringList& vaultIds, const QList<EnvVault>& attached,
                                                      const EnvVault& vault, bool on) {
  Outcome outcome{vaultIds, std::nullopt};
  if (!on) {
    outcome.vaultIds.removeAll(vault.id);
    return outcome;
  }
  const QList<EnvVault> displaced = GatewayExclusivity::aoLigar(vault, attached);
  for (const EnvVault& gone : displaced) outcome.vaultIds.removeAll(gone.id);
  outcome.vaultIds.append(vault.id);
  if (!displaced.isEmpty()) outcome.displacedName = displaced.first().name;
  return outcome;
}
