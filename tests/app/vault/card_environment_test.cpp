// A real card (the fake agent) started over the vault store: its environment follows the merge by
// level and the gateway rules, and its restart check follows the switched-on values.
#include <gtest/gtest.h>

#include "vault/env_vault_crypto.h"
#include "vault/env_vault_store.h"
#include "support/card_fixture.h"
#include "support/test_env.h"

namespace {

class CardEnvironmentTest : public CardFixture {
 protected:
  void SetUp() override {
    CardFixture::SetUp();
    EnvVaultStore::setFileOverride(testenv::home() + "/card-vaults.enc.json");
    EnvVaultCrypto::setKeyOverride(QByteArray(32, 'c'));
  }
  void TearDown() override {
    CardFixture::TearDown();
    stores().vaults.setVaults({});
    EnvVaultStore::setFileOverride(std::nullopt);
    EnvVaultCrypto::setKeyOverride(std::nullopt);
  }
};

TEST_F(CardEnvironmentTest, TheSessionGatewayWinsAndTheModelChoiceFollowsIt) {
  EnvVaultStore& store = stores().vaults;
  const QString generic = store.create("Team", VaultKind::generic).id;
  store.merge({{"TEAM_FLAG", "on"}, {"TERM", "vt52"}}, generic, false);
  store.setGlobal(true, generic);
  const QString globalGateway = store.create("Company gateway", VaultKind::gateway).id;
  store.merge({{"ANTHROPIC_BASE_URL", "https://company.example"},
               {"ANTHROPIC_AUTH_TOKEN", "company-token-123"},
               {"ANTHROPIC_API_KEY", ""},
               {"COMPANY_REGION", "eu"}},
              globalGateway, false);
  store.setGlobal(true, globalGateway);
  const QString router = store.create("OpenRouter", VaultKind::openRouter).id;
  store.merge({{"ANTHROPIC_BASE_URL", "https://openrouter.example/api"},
               {"ANTHROPIC_AUTH_TOKEN", "router-token-456"},
               {"ANTHROPIC_MODEL", "from-the-vault"},
               {"ROUTER_NOTE", "old"}},
              router, false);
  store.upsert("ROUTER_DISABLED", "old", router);
  const QUuid disabled = store.vault(router)->vars.last().id;
  store.setEnabled(false, disabled, router);
  ASSERT_TRUE(store.state().isReady());

  CockpitSession::Creation creation;
  creation.name = "gateway";
  creation.vaultIds = {router};
  creation.modelChoice = ModelChoice::fromStorageKey("or:anthropic/claude-sonnet-4.5|200000");
  creation.modelChoiceBaseURL = "https://openrouter.example/api";
  auto card = makeCard(creation);
  ASSERT_TRUE(startAndWaitForAgent(*card));
  const QJsonObject seen = record(card->terminal()->processId());

  EXPECT_EQ(environmentValue(seen, "ANTHROPIC_BASE_URL"), "https://openrouter.example/api");
  EXPECT_EQ(environmentValue(seen, "ANTHROPIC_AUTH_TOKEN"), "router-token-456");
  EXPECT_EQ(environmentValue(seen, "ANTHROPIC_MODEL"), "anthropic/claude-sonnet-4.5") << "the card's choice wins";
  EXPECT_EQ(environmentValue(seen, "CLAUDE_CODE_MAX_CONTEXT_TOKENS"), "200000");
  EXPECT_EQ(environmentValue(seen, "COMPANY_REGION"), "eu") << "the losing gateway's own variables stay";
  bool present = true;
  environmentValue(seen, "ANTHROPIC_API_KEY", &present);
  EXPECT_FALSE(present) << "none of the losing gateway's managed keys";
  environmentValue(seen, "ROUTER_DISABLED", &present);
  EXPECT_FALSE(present);
  EXPECT_EQ(environmentValue(seen, "TEAM_FLAG"), "on");
  EXPECT_EQ(environmentValue(seen, "TERM"), "xterm-256color") << "no vault TERM";

  EXPECT_FALSE(card->needsRestart());
  store.setValue("changed", disabled, router);
  EXPECT_FALSE(card->needsRestart()) << "a switched-off value changes nothing";
  const QUuid note = store.vault(router)->vars[3].id;
  store.setValue("new", note, router);
  EXPECT_TRUE(card->needsRestart());
  card->stop();
}

}  // namespace
