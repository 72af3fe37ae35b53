// The list arithmetic of a card's vault menu: which vaults can be switched on for the card, the
// ones its project and team already give it, a plain vault's toggle, and the switch of its one
// gateway vault. Pure functions over vault values; any thread.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "vault/env_vault.h"

namespace CardVaultChoices {

// The vaults that are not global, in the store's order.
QList<EnvVault> cofresDisponiveis(const QList<EnvVault>& vaults);

// What the menu offers to switch: the available vaults less the inherited ones, split into plain
// vaults (generic or no kind) and gateway-kind vaults, each in the store's order.
struct Candidates {
  QList<EnvVault> plain;
  QList<EnvVault> gateways;
};
Candidates candidates(const QList<EnvVault>& disponiveis, const QStringList& projectVaultIds,
                      const QStringList& groupVaultIds);

// `id` appended when switched on (a copy), every occurrence removed when switched off.
QStringList toggled(const QStringList& vaultIds, const QString& id, bool on);

// The gateway candidate shown as picked: the first one, in candidate order, the card has on.
std::optional<QString> pickedGateway(const QStringList& vaultIds, const QList<EnvVault>& gateways);

// A new gateway pick: the card's new vault ids and the name of the first vault switched off for it.
struct GatewaySwitch {
  QStringList vaultIds;
  std::optional<QString> switchedOff;
};
// `id` becomes the card's only gateway among `gateways`; none, or an id `lookup` finds no vault
// for, switches every one of them off. Ids naming no vault stay.
GatewaySwitch trocarGateway(const QStringList& vaultIds, const std::optional<QString>& id,
                            const QList<EnvVault>& gateways,
                            const std::function<std::optional<EnvVault>(const QString&)>& lookup);

}  // namespace CardVaultChoices
