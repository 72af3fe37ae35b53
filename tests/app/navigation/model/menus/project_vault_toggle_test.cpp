// Switching project vaults: a gateway-kind vault switched on displaces the other gateway-kind
// vaults and goes last, naming the first displaced one; generic vaults combine; off removes.
#include <gtest/gtest.h>

#include "navigation/model/menus/project_vault_toggle.h"

namespace {

EnvVault vault(const QString& id, std::optional<VaultKind> kind) {
  EnvVault made;
  made.id = id;
  made.name = id.toUpper();
  made.kind = kind;
  return made;
}

TEST(ProjectVaultToggle, Cases) {
  const EnvVault openRouter = vault("or", VaultKind::openRouter);
  const EnvVault generic = vault("gen", VaultKind::generic);
  const EnvVault bedrock = vault("bed", VaultKind::bedrock);
  const EnvVault kindless = vault("plain", std::nullopt);
  struct Case {
    const char* name;
    QStringList ids;
    QList<EnvVault> attached;
    EnvVault toggled;
    bool on;
    QStringList expected;
    std::optional<QString> displaced;
  };
  const std::vector<Case> cases = {
      {"bedrock over openrouter and generic", {"or", "gen"}, {openRouter, generic}, bedrock, true, {"gen", "bed"}, "OR"},
      {"generic displaces nothing", {"or"}, {openRouter}, generic, true, {"or", "gen"}, std::nullopt},
      {"kindless displaces nothing", {"bed"}, {bedrock}, kindless, true, {"bed", "plain"}, std::nullopt},
      {"ids of missing vaults stay", {"gone", "or"}, {openRouter}, bedrock, true, {"gone", "bed"}, "OR"},
      {"off removes every occurrence", {"gen", "or", "gen"}, {generic, openRouter, generic}, generic, false, {"or"},
       std::nullopt},
  };
  for (const Case& c : cases) {
    const ProjectVaultToggle::Outcome outcome = ProjectVaultToggle::apply(c.ids, c.attached, c.toggled, c.on);
    EXPECT_EQ(outcome.vaultIds, c.expected) << c.name;
    EXPECT_EQ(outcome.displacedName, c.displaced) << c.name;
  }
}

}  // namespace
