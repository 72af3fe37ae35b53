#include "card/card_vault_choices.h"

#include <QSet>

namespace CardVaultChoices {

QList<EnvVault> cofresDisponiveis(const QList<EnvVault>& vaults) {
  QList<EnvVault> available;
  for (const EnvVault& vault : vaults)
    if (!vault.isGlobal) available << vault;
  return available;
}

Candidates candidates(const QList<EnvVault>& disponiveis, const QStringList& projectVaultIds,
                      const QStringList& groupVaultIds) {
  QSet<QString> inherited(projectVaultIds.cbegin(), projectVaultIds.cend());
  for (const QString& id : groupVaultIds) inherited.insert(id);
  Candidates found;
  for (const EnvVault& vault : disponiveis) {
    if (inherited.contains(vault.id)) continue;
    (vault.isGatewayKind() ? found.gateways : found.plain) << vault;
  }
  return found;
}

QStringList toggled(const QStringList& vaultIds, const QString& id, bool on) {
  QStringList next = vaultIds;
  if (on) next << id;
  else next.removeAll(id);
  return next;
}

std::optional<QString> pickedGateway(const QStringList& vaultIds, const QList<EnvVault>& gateways) {
  for (const EnvVault& vault : gateways)
    if (vaultIds.contains(vault.id)) return vault.id;
  return std::nullopt;
}

GatewaySwitch trocarGateway(const QStringList& vaultIds, const std::optional<QString>& id,
                            const QList<EnvVault>& gateways,
                            const std::function<std::optional<EnvVault>(const QString&)>& lookup) {
  QList<EnvVault> active;
  for (const EnvVault& vault : gateways)
    if (vaultIds.contains(vault.id)) active << vault;
  const std::optional<EnvVault> chosen = id ? lookup(*id) : std::nullopt;
  GatewaySwitch result;
  result.vaultIds = vaultIds;
  if (!chosen) {
    for (const EnvVault& vault : active) result.vaultIds.removeAll(vault.id);
    return result;
  }
  QList<EnvVault> losers;
  if (chosen->isGatewayKind())
    for (const EnvVault& vault : active)
      if (vault.isGatewayKind() && vault.id != *id) losers << vault;
  for (const EnvVault& loser : losers) result.vaultIds.removeAll(loser.id);
  if (!result.vaultIds.contains(*id)) result.vaultIds << *id;
  if (!losers.isEmpty()) result.switchedOff = losers.first().name;
  return result;
}

}  // namespace CardVaultChoices
