#include "gateways/card_vault_resolution.h"

#include "gateways/gateway_exclusivity.h"
#include "gateways/gateway_vault.h"
#include "groups/work_group_store.h"
#include "worktrees/repo_identity.h"
#include "worktrees/workspace_store.h"
#include "vault/env_vault_store.h"
#include "vault/user_stores.h"
#include "vault/vault_text.h"

namespace {

using Level = EnvResolver::Level;

struct Levels {
  QList<EnvVault> global, project, group, session;

  QList<EnvVault> concatenated() const { return global + project + group + session; }
  QList<GatewayExclusivity::Candidate> candidates() const {
    QList<GatewayExclusivity::Candidate> all;
    for (const auto& [level, list] : {std::pair{Level::global, &global}, std::pair{Level::project, &project},
                                      std::pair{Level::group, &group}, std::pair{Level::session, &session}})
      for (const EnvVault& vault : *list) all.append({level, vault});
    return all;
  }
  EnvResolver::Outcome resolved(const QMap<QString, QString>& card) const {
    return EnvResolver::resolve(global, project, group, session, card);
  }
};

std::optional<QString> baseURLOf(const EnvResolver::Outcome& outcome) {
  const QString value = outcome.pairs().value(QStringLiteral("ANTHROPIC_BASE_URL"));
  if (value.isEmpty()) return std::nullopt;
  return value;
}

// Both normalise to nothing, or to the same text.
bool sameBaseURL(const std::optional<QString>& a, const std::optional<QString>& b) {
  const auto left = a ? GatewayVault::normalizedBaseURL(*a) : std::nullopt;
  const auto right = b ? GatewayVault::normalizedBaseURL(*b) : std::nullopt;
  return left == right;
}

EnvResolver::GroupMatch projectMatchOf(const WorkspaceStore& workspaces, const QString& cwd, QStringList* vaultIds) {
  const RepoIdentity& identities = RepoIdentity::shared();
  QList<std::pair<QString, QString>> projects;
  QList<const WorkspaceProject*> ordered;
  for (const AppWorkspace& workspace : workspaces.workspaces())
    for (const WorkspaceProject& project : workspace.projects) {
      projects.append({project.id, identities.key(project.repoRoot)});
      ordered.append(&project);
    }
  const EnvResolver::GroupMatch match = EnvResolver::project(identities.key(cwd), projects);
  if (match.kind == EnvResolver::GroupMatch::Kind::one)
    for (const WorkspaceProject* project : ordered)
      if (project->id == match.ids.first()) {
        *vaultIds = project->vaultIds.value_or(QStringList());
        break;
      }
  return match;
}

EnvResolver::GroupMatch groupMatchOf(const WorkGroupStore& store, const QString& cwd, const std::optional<QString>& groupId,
                                     QStringList* vaultIds) {
  const QList<WorkGroup>& groups = store.groups();
  const EnvResolver::GroupMatch match = groupId ? EnvResolver::GroupMatch::one(*groupId) : EnvResolver::group(cwd, groups);
  if (match.kind == EnvResolver::GroupMatch::Kind::one)
    for (const WorkGroup& group : groups)
      if (group.id == match.ids.first()) {
        *vaultIds = group.vaultIds.value_or(QStringList());
        break;
      }
  return match;
}

}  // namespace

CardVaultResolution CardVaultResolution::resolve(const UserStores& stores, const QString& cwd,
                                                 const std::optional<QString>& groupId,
                                                 const QStringList& sessionVaultIds, const ModelChoice& modelChoice,
                                                 const std::optional<QString>& modelChoiceBaseURL) {
  CardVaultResolution resolution;
  resolution.projectMatch = projectMatchOf(stores.workspaces, cwd, &resolution.projectVaultIds);
  resolution.groupMatch = groupMatchOf(stores.groups, cwd, groupId, &resolution.groupVaultIds);
  const EnvVaultStore& store = stores.vaults;

  // Variables held back since they came by vault sync reach no card until the user allows them.
  const Levels found{store.forCards(store.globalVaults()), store.forCards(store.vaults(resolution.projectVaultIds)),
                     store.forCards(store.vaults(resolution.groupVaultIds)), store.forCards(store.vaults(sessionVaultIds))};
  for (const EnvVault& vault : found.concatenated())
    if (vault.isGatewayKind()) resolution.gatewayVaults.append(vault);

  const GatewayExclusivity::Outcome exclusivity = GatewayExclusivity::vencedor(found.candidates());
  const auto applying = [&](const QList<EnvVault>& list) {
    return modelChoice.applicable(GatewayExclusivity::aplicando(exclusivity.sombreados, list));
  };
  const Levels filtered{applying(found.global), applying(found.project), applying(found.group),
                        applying(found.session)};

  const EnvResolver::Outcome first = filtered.resolved({});
  const std::optional<QString> firstBaseURL = baseURLOf(first);
  QMap<QString, QString> cardPairs;
  const bool sameGateway = !modelChoiceBaseURL || !firstBaseURL || sameBaseURL(modelChoiceBaseURL, firstBaseURL);
  if (!resolution.gatewayVaults.isEmpty() && sameGateway) cardPairs = modelChoice.cardPairs();
  resolution.outcome = cardPairs.isEmpty() ? first : filtered.resolved(cardPairs);

  resolution.effectiveBaseURL = baseURLOf(resolution.outcome);
  if (resolution.effectiveBaseURL && exclusivity.vencedor) {
    const auto own = GatewayVault::valorNaoVazio(QStringLiteral("ANTHROPIC_BASE_URL"), *exclusivity.vencedor);
    if (own && sameBaseURL(own, resolution.effectiveBaseURL)) resolution.effectiveGateway = exclusivity.vencedor;
  }
  resolution.gatewayLosers = exclusivity.sombreados;
  return resolution;
}
