// Switching one vault of a project on or off: switching a gateway-kind vault on drops the
// project's other gateway-kind vaults (GatewayExclusivity::aoLigar) and appends it last; generic
// and kindless vaults combine freely; switching off removes every occurrence. Pure; any thread.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

#include "vault/env_vault.h"

namespace ProjectVaultToggle {
struct Outcome {
  QStringList vaultIds;
  // The first vault switched off to make room, for the "Gateway Switched" toast.
  std::optional<QString> displacedName;
};
// `attached`: the project's vaults as the store has them for its ids, in the ids' order.
Outcome apply(const QStringList& vaultIds, const QList<EnvVault>& attached, const EnvVault& vault, bool on);
}  // namespace ProjectVaultToggle
