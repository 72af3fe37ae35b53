// A card's model choice: its storage key both ways, the vaults it leaves in force and the
// variables it adds at the card level.
#include <QJsonValue>
#include <gtest/gtest.h>

#include "gateways/model_choice.h"
#include "gateway_fixtures.h"

namespace {

TEST(ModelChoiceTest, StorageKeyRoundTrips) {
  for (const ModelChoice& choice :
       {ModelChoice::automatic(), ModelChoice::native(), ModelChoice::openRouter("z-ai/glm-4.6"),
        ModelChoice::openRouter("anthropic/claude-opus-5", 1'000'000), ModelChoice::openRouter("a|b", 200000),
        ModelChoice::openRouter("x", -3)}) {
    EXPECT_EQ(ModelChoice::fromStorageKey(choice.storageKey()), choice) << choice.storageKey().toStdString();
    EXPECT_EQ(ModelChoice::fromJson(choice.toJson()), choice);
  }
  EXPECT_EQ(ModelChoice::openRouter("m", 5).storageKey(), "or:m|5");
  EXPECT_FALSE(ModelChoice::fromJson(QJsonValue(5)));
  EXPECT_FALSE(ModelChoice::fromJson(QJsonValue()));
}

TEST(ModelChoiceTest, ParsingAnyTextTable) {
  using M = ModelChoice;
  const struct {
    const char* key;
    ModelChoice choice;
  } cases[] = {
      {"native", M::native()},
      {"automatic", M::automatic()},
      {"", M::automatic()},
      {"Native", M::automatic()},
      {"openrouter", M::automatic()},
      {"or:", M::automatic()},
      {"or:|", M::automatic()},
      {"or:x", M::openRouter("x")},
      {"or:x|", M::openRouter("x")},
      {"or:x|200000", M::openRouter("x", 200000)},
      {"or:x|+5", M::openRouter("x", 5)},
      {"or:x|-5", M::openRouter("x", -5)},
      // The tail after the last "|" is a window only when it is a sign and digits.
      {"or:x| 5", M::openRouter("x| 5")},
      {"or:x|5 ", M::openRouter("x|5 ")},
      {"or:x|abc", M::openRouter("x|abc")},
      {"or:x|-", M::openRouter("x|-")},
      {"or:x|99999999999999999999", M::openRouter("x|99999999999999999999")},
      {"or:a|b|200000", M::openRouter("a|b", 200000)},
      {"or:x|1|2", M::openRouter("x|1", 2)},
      {"or:|5", M::openRouter("5")},  // the empty id is left out
      {"or:x||", M::openRouter("x|")},
  };
  for (const auto& c : cases) EXPECT_EQ(M::fromStorageKey(c.key), c.choice) << c.key;
}

TEST(ModelChoiceTest, ApplicableVaultsAndCardPairs) {
  const QList<EnvVault> vaults{vaultOf("plain", VaultKind::generic, {{"ANTHROPIC_BASE_URL", "https://own"}}),
                               vaultOf("or", VaultKind::openRouter), vaultOf("kindless", std::nullopt),
                               vaultOf("gw", VaultKind::gateway), vaultOf("b", VaultKind::bedrock),
                               vaultOf("v", VaultKind::vertex)};
  QStringList kept;
  for (const EnvVault& vault : ModelChoice::native().applicable(vaults)) kept.append(vault.id);
  EXPECT_EQ(kept, (QStringList{"plain", "kindless"}));
  EXPECT_EQ(ModelChoice::automatic().applicable(vaults), vaults);
  EXPECT_EQ(ModelChoice::openRouter("m").applicable(vaults), vaults);

  using Pairs = QMap<QString, QString>;
  EXPECT_EQ(ModelChoice::automatic().cardPairs(), Pairs{});
  EXPECT_EQ(ModelChoice::native().cardPairs(), Pairs{});
  EXPECT_EQ(ModelChoice::openRouter("m", 200000).cardPairs(),
            (Pairs{{"ANTHROPIC_MODEL", "m"}, {"CLAUDE_CODE_MAX_CONTEXT_TOKENS", "200000"}}));
  for (const auto window : {std::optional<qint64>(), std::optional<qint64>(0), std::optional<qint64>(-1)})
    EXPECT_EQ(ModelChoice::openRouter("m", window).cardPairs(), (Pairs{{"ANTHROPIC_MODEL", "m"}}));
}

}  // namespace
