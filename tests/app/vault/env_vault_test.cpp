// The vault value types (kinds, variables, vaults, levels) and the store's resolution of a card's
// own vaults over their switched-on variables.
#include <gtest/gtest.h>

#include "gateways/card_vault_resolution.h"
#include "vault/env_vault_store.h"
#include "worktrees/workspace_store.h"
#include "vault/user_stores.h"
#include "groups/work_group_store.h"
#include "vault/vault_text.h"

namespace {

EnvVar variable(const QString& key, const QString& value, bool enabled = true) {
  EnvVar var;
  var.key = key;
  var.value = value;
  var.isEnabled = enabled;
  return var;
}

const QString kComposed = QString::fromUtf8("caf\xC3\xA9");
const QString kDecomposed = QString::fromUtf8("cafe\xCC\x81");

TEST(EnvVaultTest, KindsAndLevels) {
  for (const VaultKind kind : VaultKinds::allCases) EXPECT_EQ(VaultKinds::fromText(VaultKinds::textForm(kind)), kind);
  EXPECT_EQ(VaultKinds::textForm(VaultKind::openRouter), "openRouter");
  EXPECT_FALSE(VaultKinds::fromText("openrouter")) << "the case name, exactly";
  EXPECT_FALSE(VaultKinds::isGateway(std::nullopt));
  EXPECT_FALSE(VaultKinds::isGateway(VaultKind::generic));
  for (const VaultKind kind : {VaultKind::openRouter, VaultKind::gateway, VaultKind::bedrock, VaultKind::vertex})
    EXPECT_TRUE(VaultKinds::isGateway(kind));
  using Level = EnvResolver::Level;
  EXPECT_TRUE(Level::global < Level::project && Level::project < Level::group && Level::group < Level::session &&
              Level::session < Level::card);
}

TEST(EnvVaultTest, EnabledVarsAndCanonicalEquality) {
  EnvVault vault;
  vault.id = kComposed;
  vault.name = kComposed;
  vault.vars = {variable("A", "1"), variable("B", "2", false), variable("C", "3"), variable("A", "4")};
  QStringList enabled;
  for (const EnvVar& var : vault.enabledVars()) enabled.append(var.key + "=" + var.value);
  EXPECT_EQ(enabled, (QStringList{"A=1", "C=3", "A=4"})) << "switched-on, in order, duplicates kept";

  EnvVault twin = vault;
  twin.id = kDecomposed;
  twin.name = kDecomposed;
  EXPECT_EQ(twin, vault) << "canonically equivalent ids and names are equal";
  EXPECT_NE(kComposed, kDecomposed) << "the fixture's two forms differ as plain text";
  EnvVar key = vault.vars[0];
  key.key = kDecomposed;
  EnvVar other = key;
  other.key = kComposed;
  EXPECT_EQ(key, other);
  other.value = "changed";
  EXPECT_NE(key, other) << "values compare as stored";
  twin.name = kComposed.toUpper();
  EXPECT_NE(twin, vault) << "case still counts";
}

TEST(EnvVaultTest, CardVaultsResolveOverSwitchedOnVariables) {
  EnvVault first;
  first.id = kComposed;
  first.vars = {variable("API_URL", "one"), variable("OFF", "x", false), variable("TERM", "vt52"),
                variable("bad-name", "y")};
  EnvVault second;
  second.id = "second";
  second.vars = {variable("API_URL", "two")};
  EnvVaultStore store;
  store.setVaults({first, second});
  WorkspaceStore workspaces;
  WorkGroupStore groups(WorkGroupStore::defaultRoot());
  const auto outcome = CardVaultResolution::resolve(UserStores{workspaces, groups, store}, {}, std::nullopt, {kDecomposed, "second"},
                                                    ModelChoice::automatic(), std::nullopt)
                           .outcome;
  EXPECT_EQ(outcome.pairs(), (QMap<QString, QString>{{"API_URL", "two"}})) << "the later vault wins";
  QStringList rejected;
  for (const auto& entry : outcome.rejected) rejected.append(entry.key);
  EXPECT_EQ(rejected, (QStringList{"TERM", "bad-name"}));
}

}  // namespace
