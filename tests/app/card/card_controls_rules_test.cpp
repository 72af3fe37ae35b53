// The list arithmetic behind a card's vault menu and the predicate that shows its ellipsis.
#include <gtest/gtest.h>

#include "card/card_overflow_rule.h"
#include "card/card_vault_choices.h"

namespace {

EnvVault vaultOf(const QString& id, std::optional<VaultKind> kind = std::nullopt, bool global = false) {
  EnvVault vault;
  vault.id = id;
  vault.name = id.toUpper();
  vault.kind = kind;
  vault.isGlobal = global;
  return vault;
}

QStringList idsOf(const QList<EnvVault>& vaults) {
  QStringList ids;
  for (const EnvVault& vault : vaults) ids << vault.id;
  return ids;
}

}  // namespace

TEST(CardOverflowRuleTest, EveryNarrowCardHasItemsAndTheCardItemsFollowTheirInputs) {
  using CardOverflowRule::Inputs;
  struct Row {
    const char* what;
    Inputs inputs;
    bool cardItems;
    bool overflow;
  };
  const Row rows[] = {
      {"a bare agent", {}, false, true},
      {"a bare shell", {.shell = true}, true, true},
      {"a tiny agent", {.tiny = true}, true, true},
      {"a favourite key", {.favoriteKey = true}, true, true},
      {"a rename target", {.renameTarget = true}, true, true},
      {"a restart alone is no card item", {.needsRestart = true}, false, true},
      {"vaults alone are no card item", {.vaultsAvailable = true}, false, true},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(CardOverflowRule::temItensDoCard(row.inputs), row.cardItems) << row.what;
    EXPECT_EQ(CardOverflowRule::temOverflow(row.inputs), row.overflow) << row.what;
  }
}

TEST(CardVaultChoicesTest, CandidatesLeaveOutGlobalAndInheritedVaultsInStoreOrder) {
  const QList<EnvVault> store{vaultOf("g", std::nullopt, true), vaultOf("b", VaultKind::gateway), vaultOf("p"),
                              vaultOf("t"), vaultOf("a", VaultKind::generic), vaultOf("o", VaultKind::openRouter),
                              vaultOf("both")};
  const QList<EnvVault> available = CardVaultChoices::cofresDisponiveis(store);
  EXPECT_EQ(idsOf(available), (QStringList{"b", "p", "t", "a", "o", "both"}));
  const auto candidates = CardVaultChoices::candidates(available, {"p", "both"}, {"t", "both"});
  EXPECT_EQ(idsOf(candidates.plain), (QStringList{"a"}));
  EXPECT_EQ(idsOf(candidates.gateways), (QStringList{"b", "o"}));
}

TEST(CardVaultChoicesTest, APlainToggleAppendsOrRemovesEveryOccurrence) {
  EXPECT_EQ(CardVaultChoices::toggled({"x"}, "y", true), (QStringList{"x", "y"}));
  EXPECT_EQ(CardVaultChoices::toggled({"y", "x", "y"}, "y", false), (QStringList{"x"}));
  EXPECT_EQ(CardVaultChoices::toggled({"gone", "x"}, "x", false), (QStringList{"gone"}));
}

TEST(CardVaultChoicesTest, AGatewayPickKeepsOneGatewayAndNamesTheOneSwitchedOff) {
  const QList<EnvVault> gateways{vaultOf("a", VaultKind::gateway), vaultOf("b", VaultKind::bedrock),
                                 vaultOf("c", VaultKind::openRouter)};
  const QList<EnvVault> all = gateways + QList<EnvVault>{vaultOf("plain"), vaultOf("inherited", VaultKind::vertex)};
  const auto lookup = [&](const QString& id) -> std::optional<EnvVault> {
    for (const EnvVault& vault : all)
      if (vault.id == id) return vault;
    return std::nullopt;
  };
  struct Row {
    const char* what;
    QStringList before;
    std::optional<QString> pick;
    QStringList after;
    std::optional<QString> switchedOff;
  };
  const Row rows[] = {
      {"B over A", {"plain", "a"}, "b", {"plain", "b"}, "A"},
      {"B with none on", {"plain"}, "b", {"plain", "b"}, std::nullopt},
      {"the one already on", {"b"}, "b", {"b"}, std::nullopt},
      {"two on, the first named", {"a", "c", "x"}, "b", {"x", "b"}, "A"},
      {"none removes only candidates", {"a", "inherited", "plain", "dangling"}, std::nullopt, {"inherited", "plain", "dangling"}, std::nullopt},
      {"a deleted vault counts as none", {"a", "plain"}, "deleted", {"plain"}, std::nullopt},
      {"a plain vault removes no gateway", {"a"}, "plain", {"a", "plain"}, std::nullopt},
  };
  for (const Row& row : rows) {
    const auto result = CardVaultChoices::trocarGateway(row.before, row.pick, gateways, lookup);
    EXPECT_EQ(result.vaultIds, row.after) << row.what;
    EXPECT_EQ(result.switchedOff, row.switchedOff) << row.what;
  }
  EXPECT_EQ(CardVaultChoices::pickedGateway({"plain", "c", "a"}, gateways), std::optional<QString>("a"));
  EXPECT_EQ(CardVaultChoices::pickedGateway({"plain"}, gateways), std::nullopt);
}
