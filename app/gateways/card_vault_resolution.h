// A card's environment resolved over the user's vaults: which project and work group its folder
// belongs to, the vaults of each level, the one gateway vault in force (the gateway exclusivity),
// the card's model-choice pairs, and the merged environment. Recomputed on every ask; never fails.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

#include "gateways/model_choice.h"
#include "vault/env_resolver.h"
#include "vault/env_vault.h"

struct UserStores;

struct CardVaultResolution {
  EnvResolver::Outcome outcome;  // the final merged environment
  EnvResolver::GroupMatch projectMatch;
  QStringList projectVaultIds;
  EnvResolver::GroupMatch groupMatch;
  QStringList groupVaultIds;
  QList<EnvVault> gatewayVaults;  // every gateway-kind vault of the four levels, in level order
  std::optional<QString> effectiveBaseURL;  // ANTHROPIC_BASE_URL in force, as stored
  std::optional<EnvVault> effectiveGateway;  // the winner, when its own base URL is in force
  QList<EnvVault> gatewayLosers;

  // The vaults of the user's stores that apply to a card in `cwd` (its launch group, its own vault ids, its
  // model choice and the base URL that choice was made under), merged into its environment;
  // variables the vault store holds back (EnvVaultStore::forCards) take no part.
  static CardVaultResolution resolve(const UserStores& stores, const QString& cwd,
                                     const std::optional<QString>& groupId, const QStringList& sessionVaultIds,
                                     const ModelChoice& modelChoice,
                                     const std::optional<QString>& modelChoiceBaseURL);
};
