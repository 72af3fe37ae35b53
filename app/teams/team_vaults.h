// The env vaults a team's menu offers and what switching one does: the vaults that are not
// global, in store order; switching one on appends it and switches off every other gateway-kind
// vault of the team (one gateway vault is in force at a time, as on a card); switching it off
// removes every occurrence. Pure.
#pragma once

#include <QList>
#include <QStringList>
#include <optional>

#include "vault/env_vault.h"

struct WorkGroup;

namespace TeamVaults {

QList<EnvVault> candidates(const QList<EnvVault>& vaults);
bool isOn(const WorkGroup& group, const QString& vaultId);

struct Toggled {
  QStringList vaultIds;
  std::optional<QString> switchedOff;  // the name of a gateway vault switched off, for the toast
};
Toggled toggled(const WorkGroup& group, const EnvVault& vault, bool on, const QList<EnvVault>& vaults);

}  // namespace TeamVaults
