// A real card (the fake agent) started over the vault store: its environment follows the merge by
// level and the gateway rules, its restart check follows the switched-on values, and what a vault
// sync pass brings with a marked name waits until the user allows it.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "platform/keychain/file_keychain.h"
#include "support/card_fixture.h"
#include "support/fake_clock.h"
#include "support/test_env.h"
#include "vault/env_vault_crypto.h"
#include "vault/env_vault_store.h"
#include "vault/sync/vault_sync_engine.h"

namespace {

class CardEnvironmentTest : public CardFixture {
 protected:
  // The store the fixture makes starts from no file of its own, under the test's key.
  void SetUp() override {
    QFile::remove(testenv::home() + "/card-vaults.enc.json");
    EnvVaultStore::setFileOverride(testenv::home() + "/card-vaults.enc.json");
    EnvVaultCrypto::setKeyOverride(QByteArray(32, 'c'));
    CardFixture::SetUp();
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

// Another machine with its own vault file, keychain and book, and an engine on fake timers over a
// store: the card's, or its own.
struct SyncSide {
  SyncSide(const QString& name, EnvVaultStore* shared) : home(testenv::home() + "/" + name), keychain(home + "/keys") {
    QDir(home).removeRecursively();
    QDir().mkpath(home);
    if (!shared) {
      EnvVaultStore::setFileOverride(home + "/vaults.enc.json");
      own = std::make_unique<EnvVaultStore>();
    }
    store = shared ? shared : own.get();
    VaultSyncEngine::Seams seams;
    seams.makeTimer = [this] { return clock.makeTimer(); };
    seams.keychain = &keychain;
    seams.bookFile = home + "/vault-sync.json";
    engine = std::make_unique<VaultSyncEngine>(*store, seams);
  }
  // Runs a pass (or waits for the one an enabling started) to its end.
  bool settle() {
    return testenv::waitUntil([&] { return engine->status().kind != VaultSyncEngine::Status::Kind::syncing; });
  }
  bool sync() {
    engine->syncNow();
    return settle() && engine->status() == VaultSyncEngine::Status::idle();
  }
  QString home;
  FileKeychain keychain;
  testclock::FakeClock clock;
  std::unique_ptr<EnvVaultStore> own;
  EnvVaultStore* store = nullptr;
  std::unique_ptr<VaultSyncEngine> engine;
};

// LD_PRELOAD and PS0 that a sync pass brings into the card's vault stay out of a card started with
// it, beside the plain name of the same pass; allowed in the vault, they reach the next card and
// the running one asks to restart.
TEST_F(CardEnvironmentTest, MarkedNamesASyncPassBringsReachACardOnlyOnceAllowed) {
  const QString folder = testenv::home() + "/sync";
  QDir(folder).removeRecursively();
  QDir().mkpath(folder);
  VaultSyncEngine::setFolderOverride(folder);
  SyncSide other("other", nullptr);
  EnvVaultStore::setFileOverride(testenv::home() + "/card-vaults.enc.json");
  SyncSide here("here", &stores().vaults);
  const QString team = other.store->create("Team", VaultKind::generic).id;
  // An empty preload list loads nothing: the fake agent starts the same once it is allowed.
  other.store->merge({{"LD_PRELOAD", ""}, {"PS0", "held-prompt"}, {"TEAM_FLAG", "on"}}, team, false);
  const auto created = here.engine->enableCreatingNewFolder(std::nullopt);
  ASSERT_TRUE(std::holds_alternative<QString>(created));
  ASSERT_TRUE(here.settle());
  ASSERT_FALSE(other.engine->enableJoiningExistingFolder(std::get<QString>(created)));
  ASSERT_TRUE(other.settle());
  ASSERT_TRUE(here.sync()) << here.engine->status().messageKey.toStdString();
  EnvVaultStore& store = stores().vaults;
  ASSERT_TRUE(store.vault(team)) << "the pass brought the vault";
  EXPECT_EQ(store.heldKeys(team), (QStringList{"LD_PRELOAD", "PS0"}));

  CockpitSession::Creation creation;
  creation.name = "synced";
  creation.vaultIds = {team};
  auto card = makeCard(creation);
  ASSERT_TRUE(startAndWaitForAgent(*card));
  const QJsonObject held = record(card->terminal()->processId());
  EXPECT_EQ(environmentValue(held, "TEAM_FLAG"), "on");
  bool present = true;
  environmentValue(held, "LD_PRELOAD", &present);
  EXPECT_FALSE(present);
  environmentValue(held, "PS0", &present);
  EXPECT_FALSE(present);
  EXPECT_FALSE(card->needsRestart());

  store.allowHeld(team);
  EXPECT_TRUE(eventually([&] { return card->needsRestart(); })) << "the running card asks to restart";
  card->stop();
  auto next = makeCard(creation);
  ASSERT_TRUE(startAndWaitForAgent(*next));
  const QJsonObject allowed = record(next->terminal()->processId());
  EXPECT_EQ(environmentValue(allowed, "PS0"), "held-prompt");
  environmentValue(allowed, "LD_PRELOAD", &present);
  EXPECT_TRUE(present);
  next->stop();
  here.engine.reset();
  store.onChange = nullptr;
  VaultSyncEngine::setFolderOverride(std::nullopt);
}

}  // namespace
