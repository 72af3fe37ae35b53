#include "card/cockpit_session.h"
#include "notes/scratchpad_store.h"
#include "vault/env_vault.h"
#include "vault/env_vault_store.h"
#include "store_fixture.h"
#include "cockpit/card_settings.h"
#include "cockpit/cockpit_persistence.h"
#include "cockpit/live_matching.h"

namespace {

using Program = CockpitPrefs::Program;

class StoreSettingsTest : public StoreFixture {
 protected:
  static EnvVault vault(const char* id, VaultKind kind, QList<EnvVar> vars = {}) {
    EnvVault made;
    made.id = made.name = QString::fromUtf8(id);
    made.kind = kind;
    made.vars = vars;
    return made;
  }
  static EnvVar var(const char* key, const char* value) {
    EnvVar made;
    made.key = QString::fromUtf8(key);
    made.value = QString::fromUtf8(value);
    return made;
  }
};

TEST_F(StoreSettingsTest, GatewayVaultsStayWithTheCardAndOutOfTheFolderMemory) {
  stores().vaults.setVaults({vault("plain", VaultKind::generic), vault("gw", VaultKind::gateway)});
  auto store = makeStore();
  restore(*store);
  const QString api = folder("api");
  CockpitSession* card = openAgent(*store, api);
  store->settings().setVaultIds({QStringLiteral("plain"), QStringLiteral("gw")}, *card);
  EXPECT_EQ(card->vaultIds(), (QStringList{"plain", "gw"}));
  EXPECT_EQ(writtenSlots().first().toObject().value(QStringLiteral("vaultIds")).toArray(), (QJsonArray{"plain", "gw"}));
  EXPECT_EQ(store->persistence().prefs().vaults(api, Program::agent), QStringList{"plain"});
  EXPECT_EQ(openAgent(*store, api)->vaultIds(), QStringList{"plain"});

  CockpitSession* shell = openShell(*store, api);
  store->settings().setVaultIds({QStringLiteral("gw")}, *shell);  // only a gateway: nothing to remember
  EXPECT_EQ(store->persistence().prefs().vaults(api, Program::shell), QStringList{});
  store->settings().setVaultIds({QStringLiteral("shell-vault")}, *shell);
  EXPECT_EQ(store->persistence().prefs().vaults(api, Program::shell), QStringList{"shell-vault"});
  EXPECT_EQ(store->persistence().prefs().vaults(api, Program::agent), QStringList{"plain"});
}

TEST_F(StoreSettingsTest, TheRestartQuestionIsRaisedOnlyByTheChangeThatNeedsIt) {
  stores().vaults.setVaults({vault("empty", VaultKind::generic),
                                     vault("one", VaultKind::generic, {var("FOO", "1")}),
                                     vault("two", VaultKind::generic, {var("BAR", "2")})});
  auto store = makeStore();
  restore(*store);
  CockpitSession* card = openAgent(*store, folder("api"));
  ASSERT_TRUE(card && waitForAgent(*card));
  ASSERT_FALSE(card->needsRestart());
  store->settings().setVaultIds({QStringLiteral("empty")}, *card);
  EXPECT_FALSE(card->needsRestart());
  EXPECT_EQ(store->settings().applyPrompt(), std::nullopt);
  store->settings().setVaultIds({QStringLiteral("one")}, *card);
  EXPECT_TRUE(card->needsRestart());
  EXPECT_EQ(store->settings().applyPrompt(), card->id());
  store->settings().setApplyPrompt(std::nullopt);  // the user answered "later"
  store->settings().setVaultIds({QStringLiteral("one"), QStringLiteral("two")}, *card);
  EXPECT_EQ(store->settings().applyPrompt(), std::nullopt) << "it needed a restart already";
  store->settings().setModelChoice(ModelChoice::native(), *card);
  EXPECT_EQ(store->settings().applyPrompt(), std::nullopt);
}

TEST_F(StoreSettingsTest, AGatewayModelTakesTheBaseUrlOfTheVaultInForce) {
  const char* url = "http://127.0.0.1:9/gateway";
  stores().vaults.setVaults({vault("gw", VaultKind::gateway, {var("ANTHROPIC_BASE_URL", url)})});
  auto store = makeStore();
  restore(*store);
  CockpitSession* card = openAgent(*store, folder("api"));
  store->settings().setVaultIds({QStringLiteral("gw")}, *card);
  store->settings().setModelChoice(ModelChoice::openRouter(QStringLiteral("vendor/model")), *card);
  EXPECT_EQ(card->modelChoice(), ModelChoice::openRouter(QStringLiteral("vendor/model")));
  EXPECT_EQ(card->modelChoiceBaseURL(), QString::fromUtf8(url));
  EXPECT_EQ(writtenSlots().first().toObject().value(QStringLiteral("modelChoiceBaseURL")).toString(), url);
  EXPECT_EQ(store->persistence().prefs().vaults(card->cwd(), Program::agent), QStringList{}) << "a model is never remembered";
  for (const ModelChoice& choice : {ModelChoice::native(), ModelChoice::automatic()}) {
    store->settings().setModelChoice(ModelChoice::openRouter(QStringLiteral("vendor/model")), *card);
    store->settings().setModelChoice(choice, *card);
    EXPECT_EQ(card->modelChoice(), choice);
    EXPECT_EQ(card->modelChoiceBaseURL(), std::nullopt);
  }
}

TEST_F(StoreSettingsTest, TheFolderNoteGoesToTheFirstCardAndANewOneToTheNext) {
  auto store = makeStore();
  restore(*store);
  const QString api = folder("api");
  ScratchpadStore& notes = ScratchpadStore::shared();
  const QString remembered = notes.mint(QStringLiteral("Plan"), api);
  store->persistence().prefs().rememberNote(remembered, api, Program::agent);
  CockpitSession* first = openAgent(*store, api);
  CockpitSession* second = openAgent(*store, api);
  EXPECT_EQ(store->settings().noteId(*first), remembered);
  EXPECT_EQ(store->settings().noteId(*first), remembered) << "a card keeps its note";
  EXPECT_EQ(writtenSlots().last().toObject().value(QStringLiteral("noteId")).toString(), remembered);
  const QString minted = store->settings().noteId(*second);
  EXPECT_NE(minted, remembered);
  EXPECT_EQ(notes.notes().at(minted).title, second->requestedName());
  EXPECT_EQ(notes.notes().at(minted).cwd, api);
  EXPECT_EQ(store->persistence().prefs().note(api, Program::agent), minted);

  // A deleted note is passed over; the shell key of the folder has a memory of its own.
  ASSERT_TRUE(notes.deleteNote(minted));
  CockpitSession* third = openAgent(*store, api);
  const QString fresh = store->settings().noteId(*third);
  EXPECT_NE(fresh, minted);
  EXPECT_EQ(notes.notes().count(fresh), 1u);
  CockpitSession* shell = openShell(*store, api);
  const QString shellNote = store->settings().noteId(*shell);
  EXPECT_NE(shellNote, fresh);
  EXPECT_EQ(store->persistence().prefs().note(api, Program::shell), shellNote);
  EXPECT_EQ(store->persistence().prefs().note(api, Program::agent), fresh);
}

TEST_F(StoreSettingsTest, NoteBindingsListOnlyPairedCardsWhoseNoteExists) {
  auto store = makeStore();
  restore(*store);
  CockpitSession* paired = openAgent(*store, folder("api"));
  CockpitSession* deleted = openAgent(*store, folder("web"));
  CockpitSession::Creation asleep;
  asleep.cwd = folder("later");
  asleep.deferred = true;
  CockpitSession* unpaired = addCard(*store, asleep, false);
  ASSERT_TRUE(waitForAgent(*paired) && waitForAgent(*deleted));
  const QString note = store->settings().noteId(*paired);
  const QString gone = store->settings().noteId(*deleted);
  store->settings().noteId(*unpaired);
  ASSERT_TRUE(ScratchpadStore::shared().deleteNote(gone));
  ASSERT_TRUE(tick(*store));
  CockpitStoreProbe::setTitles(*store, {{paired->id(), QStringLiteral("Titled")}});

  const auto bindings = store->settings().noteBindings();
  ASSERT_EQ(bindings.size(), 1);
  const ScratchpadNote& stored = ScratchpadStore::shared().notes().at(note);
  EXPECT_EQ(bindings.first().sessionId, store->live().resolved().value(paired->id()).sessionId);
  EXPECT_EQ(bindings.first().noteId, note);
  EXPECT_EQ(bindings.first().sessionName, QStringLiteral("Titled"));
  EXPECT_EQ(bindings.first().cwd, paired->cwd());
  EXPECT_EQ(bindings.first().chars, stored.chars);
  EXPECT_EQ(bindings.first().updatedAt, stored.updatedAt);
  EXPECT_EQ(bindings.first().headings, stored.topHeadings);
}

}  // namespace
