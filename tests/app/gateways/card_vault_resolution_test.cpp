// A card's resolution over the vault store: project and group matches over the workspace and group
// stores, the one gateway vault in force, and the card's model-choice pairs.
#include "gateways/card_vault_resolution.h"

#include <gtest/gtest.h>

#include <QDir>

#include "groups/work_group_store.h"
#include "vault/user_stores.h"
#include "worktrees/workspace_store.h"
#include "support/test_env.h"
#include "app/vault/vault_store_fixture.h"

namespace {

using Match = EnvResolver::GroupMatch;

EnvVault cardVault(const QString& id, std::optional<VaultKind> kind, const QList<std::pair<QString, QString>>& pairs,
                   bool global = false) {
  EnvVault vault;
  vault.id = id;
  vault.name = id;
  vault.kind = kind;
  vault.isGlobal = global;
  for (const auto& [key, value] : pairs) vault.vars.append(EnvVar{QUuid::createUuid(), key, value, true});
  return vault;
}

QStringList idsOf(const QList<EnvVault>& vaults) {
  QStringList ids;
  for (const EnvVault& vault : vaults) ids.append(vault.id);
  return ids;
}

class CardVaultResolutionTest : public VaultStoreFixture {
 protected:
  void SetUp() override {
    VaultStoreFixture::SetUp();
    repo = testenv::home() + "/repo";
    QDir().mkpath(repo);
    QFile::link(repo, testenv::home() + "/link");
  }
  void TearDown() override {
    workspaces.reset();
    groups.reset();
    VaultStoreFixture::TearDown();
  }
  CardVaultResolution resolved(const QString& cwd, const QStringList& session = {},
                                     const std::optional<QString>& groupId = std::nullopt,
                                     const ModelChoice& choice = ModelChoice::automatic(),
                                     const std::optional<QString>& baseURL = std::nullopt) {
    return CardVaultResolution::resolve(UserStores{*workspaces, *groups, store}, cwd, groupId, session, choice, baseURL);
  }

  QString repo;
  EnvVaultStore store;
  // Over the test's own files: what a test sets here is gone with it.
  std::unique_ptr<WorkspaceStore> workspaces = std::make_unique<WorkspaceStore>(testenv::home() + "/workspaces.json");
  std::unique_ptr<WorkGroupStore> groups = std::make_unique<WorkGroupStore>(testenv::home() + "/groups");
};

TEST_F(CardVaultResolutionTest, ProjectsAndGroupsBringTheirVaults) {
  store.setVaults({cardVault("glob", VaultKind::generic, {{"LEVEL", "global"}}, true),
                   cardVault("proj", VaultKind::generic, {{"LEVEL", "project"}}),
                   cardVault("grp", VaultKind::generic, {{"LEVEL", "group"}}),
                   cardVault("mine", VaultKind::generic, {{"LEVEL", "session"}})});
  // Nowhere: only the global vaults apply.
  auto nowhere = resolved(testenv::home());
  EXPECT_EQ(nowhere.projectMatch, Match::none());
  EXPECT_EQ(nowhere.groupMatch, Match::none());
  EXPECT_EQ(nowhere.outcome.pairs().value("LEVEL"), "global");

  // The project is found through the link (identity = the path with links resolved).
  workspaces->setWorkspaces({AppWorkspace{"w1", "one", {WorkspaceProject{"p1", testenv::home() + "/link", QStringList{"proj"}}}}});
  groups->setGroups({WorkGroup{.id = "g1", .workspaces = {repo + "/"}, .vaultIds = QStringList{"grp"}}});
  auto inside = resolved(repo);
  EXPECT_EQ(inside.projectMatch, Match::one("p1"));
  EXPECT_EQ(inside.projectVaultIds, QStringList{"proj"});
  EXPECT_EQ(inside.groupMatch, Match::one("g1"));
  EXPECT_EQ(inside.outcome.pairs().value("LEVEL"), "group");
  EXPECT_EQ(resolved(repo, {"mine"}).outcome.pairs().value("LEVEL"), "session");

  // The same repository in two workspaces, a folder in two groups: neither brings vaults.
  workspaces->setWorkspaces({AppWorkspace{"w1", "one", {WorkspaceProject{"p1", repo, QStringList{"proj"}}}},
                                          AppWorkspace{"w2", "two", {WorkspaceProject{"p2", repo, QStringList{"proj"}}}}});
  groups->setGroups({WorkGroup{.id = "g1", .workspaces = {repo}, .vaultIds = QStringList{"grp"}}, WorkGroup{.id = "g2", .workspaces = {repo}, .vaultIds = std::nullopt}});
  auto ambiguous = resolved(repo);
  EXPECT_EQ(ambiguous.projectMatch, Match::ambiguous({"p1", "p2"}));
  EXPECT_EQ(ambiguous.groupMatch, Match::ambiguous({"g1", "g2"}));
  EXPECT_TRUE(ambiguous.projectVaultIds.isEmpty() && ambiguous.groupVaultIds.isEmpty());
  EXPECT_EQ(ambiguous.outcome.pairs().value("LEVEL"), "global");

  // A group id given wins over the folder, even for a group that no longer exists.
  auto gone = resolved(repo, {}, QString("deleted"));
  EXPECT_EQ(gone.groupMatch, Match::one("deleted"));
  EXPECT_TRUE(gone.groupVaultIds.isEmpty());
  EXPECT_EQ(resolved(testenv::home(), {}, QString("g1")).groupVaultIds, QStringList{"grp"});
}

TEST_F(CardVaultResolutionTest, OneGatewayVaultWinsAndTheChoiceFollowsItsBaseURL) {
  const EnvVault plain = cardVault("plain", VaultKind::generic, {{"PLAIN", "1"}}, true);
  const EnvVault globalGateway = cardVault("gw-global", VaultKind::gateway,
                                           {{"ANTHROPIC_BASE_URL", "https://global.example"},
                                            {"ANTHROPIC_AUTH_TOKEN", "global-token"},
                                            {"EXTRA_GLOBAL", "kept"}},
                                           true);
  const EnvVault sessionGateway = cardVault("gw-session", VaultKind::openRouter,
                                            {{"ANTHROPIC_BASE_URL", "https://openrouter.example/api/"},
                                             {"ANTHROPIC_AUTH_TOKEN", "session-token"}});
  const EnvVault second = cardVault("gw-second", VaultKind::gateway, {{"ANTHROPIC_BASE_URL", "https://second.example"}});
  const EnvVault override = cardVault("url-override", VaultKind::generic, {{"ANTHROPIC_BASE_URL", "https://mine.example"}});
  const EnvVault emptyURL = cardVault("empty-url", VaultKind::generic, {{"ANTHROPIC_BASE_URL", ""}});
  store.setVaults({plain, globalGateway, sessionGateway, second, override, emptyURL});

  const auto both = resolved(repo, {"gw-session"});
  EXPECT_EQ(both.effectiveGateway->id, "gw-session");
  EXPECT_EQ(idsOf(both.gatewayLosers), QStringList{"gw-global"});
  EXPECT_EQ(idsOf(both.gatewayVaults), (QStringList{"gw-global", "gw-session"}));
  EXPECT_EQ(both.effectiveBaseURL, "https://openrouter.example/api/");
  EXPECT_EQ(both.outcome.pairs().value("ANTHROPIC_AUTH_TOKEN"), "session-token");
  EXPECT_EQ(both.outcome.pairs().value("EXTRA_GLOBAL"), "kept") << "a loser keeps its other variables";

  EXPECT_EQ(resolved(repo, {"gw-session", "gw-second"}).effectiveGateway->id, "gw-second") << "the later card vault";
  EXPECT_EQ(resolved(repo, {"gw-global"}).effectiveGateway->id, "gw-global") << "global and chosen: session level";
  EXPECT_TRUE(resolved(repo, {"gw-global"}).gatewayLosers.isEmpty());

  const ModelChoice model = ModelChoice::openRouter("anthropic/claude-sonnet-4.5", 200000);
  const auto chosen = resolved(repo, {"gw-session"}, std::nullopt, model, QString("https://openrouter.example/api/v1/"));
  EXPECT_EQ(chosen.outcome.pairs().value("ANTHROPIC_MODEL"), "anthropic/claude-sonnet-4.5")
      << "a trailing /v1 makes no difference";
  EXPECT_EQ(chosen.outcome.pairs().value("CLAUDE_CODE_MAX_CONTEXT_TOKENS"), "200000");
  EXPECT_FALSE(resolved(repo, {"gw-session"}, std::nullopt, model, QString("https://elsewhere.example"))
                   .outcome.pairs()
                   .contains("ANTHROPIC_MODEL"))
      << "a choice made for another gateway adds nothing";
  store.setVaults({plain});
  EXPECT_FALSE(resolved(repo, {}, std::nullopt, model).outcome.pairs().contains("ANTHROPIC_MODEL"))
      << "no gateway vault at any level";
  store.setVaults({plain, globalGateway, sessionGateway, second, override, emptyURL});

  const auto native = resolved(repo, {"gw-session"}, std::nullopt, ModelChoice::native());
  EXPECT_FALSE(native.outcome.pairs().contains("ANTHROPIC_BASE_URL"));
  EXPECT_FALSE(native.outcome.pairs().contains("EXTRA_GLOBAL")) << "native drops every gateway-kind vault";
  EXPECT_EQ(native.gatewayVaults.size(), 2);
  EXPECT_FALSE(native.effectiveGateway);

  const auto mine = resolved(repo, {"gw-session", "url-override"});
  EXPECT_EQ(mine.effectiveBaseURL, "https://mine.example");
  EXPECT_FALSE(mine.effectiveGateway);
  const auto empty = resolved(testenv::home(), {"empty-url"});
  EXPECT_FALSE(empty.effectiveBaseURL) << "an empty base URL is none";
}

}  // namespace
