// The vault store over its sealed file: loading, locking on every kind of unreadable file, saving,
// and the editing operations.
#include "vault/env_vault_store.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QSignalSpy>

#include <sys/stat.h>

#include "vault/env_redactor.h"
#include "vault/env_vault_payload.h"
#include "support/toast_watch.h"
#include "vault_store_fixture.h"

namespace {

using Failure = EnvVaultCrypto::Failure;
using State = EnvVaultStore::State;

class EnvVaultStoreTest : public VaultStoreFixture {};

TEST_F(EnvVaultStoreTest, FirstSaveWritesAPrivateFileThatLoadsBack) {
  EnvVaultStore store;
  EXPECT_TRUE(store.state().isReady());
  EXPECT_TRUE(store.vaults().isEmpty());
  int changes = 0;
  store.onChange = [&] { ++changes; };
  const EnvVault made = store.create("API", VaultKind::generic);
  store.upsert("TOKEN", "sk-live-1234567890", made.id);
  EXPECT_EQ(changes, 2);
  struct stat st{};
  ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_TRUE(payload().startsWith(R"({"vaults":[)"));

  EnvVaultStore again;
  ASSERT_TRUE(again.state().isReady());
  ASSERT_EQ(again.vaults().size(), 1);
  const EnvVault& read = again.vaults().first();
  EXPECT_EQ(read.id, "api");
  EXPECT_EQ(read.kind, VaultKind::generic);
  EXPECT_EQ(read.vars.size(), 1);
  EXPECT_EQ(read.vars.first().value, "sk-live-1234567890");
  EXPECT_EQ(read.createdAt.toSecsSinceEpoch(), made.createdAt.toSecsSinceEpoch()) << "fractions are dropped";
}

// Every unreadable file locks the store: edits stay in memory, the file keeps its bytes, nothing is
// announced; Retry after the repair brings the file's vaults back.
TEST_F(EnvVaultStoreTest, AnUnreadableFileLocksTheStoreAndIsNeverOverwritten) {
  const EnvVault good = [] {
    EnvVault vault;
    vault.id = "kept";
    vault.name = "kept";
    vault.createdAt = vault.updatedAt = QDateTime(QDate(2026, 1, 1), QTime(0, 0), Qt::UTC);
    return vault;
  }();
  const QByteArray goodPayload = EnvVaultPayload::encode({good});
  const QByteArray goodBox = *EnvVaultCrypto::seal(goodPayload, key);
  const QByteArray base64 = goodBox.toBase64();
  QByteArray padded = goodBox;  // a box whose Base64 text ends in "=="
  while (padded.size() % 3 != 1) padded.append('p');
  struct Case {
    const char* name;
    QByteArray file;
    Failure failure;
  };
  QByteArray flipped = goodBox;
  flipped[20] = char(flipped[20] ^ 0x40);
  const Case cases[] = {
      {"wrong key", EnvVaultCrypto::encodeEnvelope(*EnvVaultCrypto::seal(goodPayload, QByteArray(32, 'w'))),
       Failure::sealBroken()},
      {"flipped byte", EnvVaultCrypto::encodeEnvelope(flipped), Failure::sealBroken()},
      {"27-byte box", EnvVaultCrypto::encodeEnvelope(QByteArray(27, 'b')), Failure::sealBroken()},
      {"v 2", R"({"v":2,"box":")" + base64 + R"("})", Failure::unreadableEnvelope()},
      {"no box", R"({"v":1})", Failure::unreadableEnvelope()},
      {"line break", R"({"v":1,"box":")" + base64.left(8) + R"(\n)" + base64.mid(8) + R"("})",
       Failure::unreadableEnvelope()},
      {"unpadded", R"({"v":1,"box":")" + padded.toBase64().replace("=", "") + R"("})", Failure::unreadableEnvelope()},
      {"variable without isEnabled",
       EnvVaultCrypto::encodeEnvelope(*EnvVaultCrypto::seal(
           R"({"vaults":[{"id":"a","name":"A","vars":[{"id":"0D4C6C9E-2B6A-4C1E-9E55-6E1B9E2F0A11","key":"K","value":"v"}]}]})",
           key)),
       Failure::unreadableEnvelope()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(testenv::writeFile(path, c.file));
    const QByteArray before = fileDigest();
    EnvVaultStore store;
    EXPECT_EQ(store.state(), State::locked(c.failure));
    int changes = 0;
    store.onChange = [&] { ++changes; };
    store.create("in memory", VaultKind::generic);
    EXPECT_EQ(store.vaults().size(), 1) << "the edit stays in memory";
    EXPECT_EQ(fileDigest(), before);
    EXPECT_EQ(changes, 0);

    ASSERT_TRUE(testenv::writeFile(path, EnvVaultCrypto::encodeEnvelope(goodBox)));
    store.load();
    EXPECT_TRUE(store.state().isReady());
    EXPECT_EQ(store.vaults(), QList<EnvVault>{good}) << "the file's vaults replace the edits made while locked";
  }
}

TEST_F(EnvVaultStoreTest, OlderAndWiderEnvelopesAreRead) {
  const QByteArray box = *EnvVaultCrypto::seal(R"({"vaults":[{"id":"a","name":"A"}]})", key);
  for (const QByteArray& file : {R"({"v":0,"box":")" + box.toBase64() + R"("})",
                                 R"({"box":")" + box.toBase64() + R"(","v":1,"more":{"x":1}})"}) {
    ASSERT_TRUE(testenv::writeFile(path, file));
    EnvVaultStore store;
    EXPECT_TRUE(store.state().isReady()) << file.constData();
    EXPECT_EQ(store.vaults().size(), 1);
  }
}

TEST_F(EnvVaultStoreTest, AFailedWriteLocksTheStoreAndLaterEditsStayUnwritten) {
  ASSERT_TRUE(testenv::writeFile(testenv::home() + "/regular", "a file, not a folder"));
  EnvVaultStore::setFileOverride(testenv::home() + "/regular/vaults.enc.json");
  EnvVaultStore store;
  ASSERT_TRUE(store.state().isReady()) << "no file yet";
  int changes = 0;
  store.onChange = [&] { ++changes; };
  const EnvVault made = store.create("API", VaultKind::generic);
  EXPECT_EQ(store.state(), State::locked(Failure::unreadableEnvelope()));
  store.upsert("K", "v", made.id);
  EXPECT_EQ(changes, 0);
  EXPECT_EQ(store.vaults().first().vars.size(), 1);
  EXPECT_EQ(testenv::readFile(testenv::home() + "/regular"), "a file, not a folder");
}

TEST_F(EnvVaultStoreTest, StateAndVaultsAnnounceChanges) {
  EnvVaultStore store;
  QSignalSpy vaults(&store, &EnvVaultStore::changed);
  QSignalSpy state(&store, &EnvVaultStore::stateChanged);
  store.load();
  EXPECT_EQ(state.count(), 0) << "an equal state is not announced";
  store.setGlobal(true, "missing");
  EXPECT_EQ(vaults.count(), 0);
  const EnvVault made = store.create("A", VaultKind::generic);
  store.setGlobal(false, made.id);
  EXPECT_EQ(vaults.count(), 2) << "edits always announce, an unchanged flag too";
  ASSERT_TRUE(testenv::writeFile(path, "garbage"));
  store.load();
  EXPECT_EQ(state.count(), 1);
}

EnvVar storedVar(const QString& key, const QString& value, bool enabled = true) {
  return EnvVar{QUuid::createUuid(), key, value, enabled};
}

TEST_F(EnvVaultStoreTest, EditingOperations) {
  EnvVaultStore store;
  int changes = 0;
  store.onChange = [&] { ++changes; };
  const QString composed = QString::fromUtf8("caf\xC3\xA9");
  const QString decomposed = QString::fromUtf8("cafe\xCC\x81");

  // Ids: the slug of the name, free in the store; canonically equal ids are one id.
  EXPECT_EQ(store.create(composed, VaultKind::generic).id, "cafe");
  EXPECT_EQ(store.create(decomposed, VaultKind::generic).id, "cafe-2");
  store.rename("cafe", "renamed");
  EXPECT_EQ(store.vault("cafe")->name, "renamed");
  EXPECT_EQ(store.create(composed, VaultKind::gateway).id, "cafe-3") << "a rename keeps the id";
  store.deleteVault("cafe-2");
  store.deleteVault("cafe-3");
  EXPECT_EQ(changes, 6);

  // The eleventh vault takes the first swatch again; the palette order is kept.
  QStringList colours;
  for (int i = 0; i < 10; ++i) colours.append(*store.create(QString("v%1").arg(i), VaultKind::generic).colorHex);
  EXPECT_EQ(colours.first(), "8FA65A") << "the first swatch is taken by the first vault";
  EXPECT_EQ(*store.vault("cafe")->colorHex, "D9A441");
  EXPECT_EQ(*store.vaults().last().colorHex, "D9A441") << "all ten taken: the first again";

  // vaults(ids:) follows the argument, repeats included, unknown ids skipped.
  QStringList order;
  for (const EnvVault& vault : store.vaults({"v2", "nope", "v1", "v2"})) order.append(vault.id);
  EXPECT_EQ(order, (QStringList{"v2", "v1", "v2"}));

  // An edit to an unknown id does nothing; delete of an unknown id saves anyway.
  changes = 0;
  store.upsert("K", "v", "nope");
  EXPECT_EQ(changes, 0);
  store.deleteVault("nope");
  EXPECT_EQ(changes, 1);

  // merge over a switched-off variable: kept off, its value replaced only when asked.
  const QString id = "v0";
  store.setVaults({});
  EnvVault target;
  target.id = id;
  target.name = id;
  target.vars = {storedVar("OFF", "old", false)};
  store.setVaults({target});
  store.merge({{"OFF", "new"}, {"ADD", "1"}, {"ADD", "2"}}, id, false);
  EXPECT_EQ(store.vault(id)->vars[0], target.vars[0]);
  ASSERT_EQ(store.vault(id)->vars.size(), 2);
  EXPECT_EQ(store.vault(id)->vars[1].value, "1") << "a repeated key: its first occurrence";
  store.merge({{"OFF", "new"}, {"ADD", "2"}}, id, true);
  EXPECT_EQ(store.vault(id)->vars[0].value, "new");
  EXPECT_FALSE(store.vault(id)->vars[0].isEnabled);
  EXPECT_EQ(store.vault(id)->vars[0].id, target.vars[0].id);

  // setValue of an unknown variable still stamps and saves.
  const QDateTime before = store.vault(id)->updatedAt;
  QTest::qWait(5);
  changes = 0;
  store.setValue("x", QUuid::createUuid(), id);
  EXPECT_EQ(changes, 1);
  EXPECT_GT(store.vault(id)->updatedAt, before);
  const QUuid varId = store.vault(id)->vars[1].id;
  store.setEnabled(false, varId, id);
  store.rename(varId, "RENAMED", id);
  store.setValue("3", varId, id);
  EXPECT_EQ(store.vault(id)->vars[1], (EnvVar{varId, "RENAMED", "3", false}));
  store.removeVar(varId, id);
  EXPECT_EQ(store.vault(id)->vars.size(), 1);
  store.setColor(std::nullopt, id);
  EXPECT_FALSE(store.vault(id)->colorHex);
}

TEST_F(EnvVaultStoreTest, ImportAndSyncKeepOrReplaceIdentity) {
  EnvVaultStore store;
  EnvVault incoming;
  incoming.id = "shared";
  incoming.name = "Shared Team";
  incoming.isGlobal = true;
  incoming.createdAt = incoming.updatedAt = QDateTime(QDate(2025, 5, 5), QTime(5, 5, 5), Qt::UTC);
  incoming.vars = {storedVar("K", "v")};
  EXPECT_EQ(store.importVault(incoming), incoming) << "a free id: stored unchanged";
  const EnvVault copy = store.importVault(incoming);
  EXPECT_EQ(copy.id, "shared-team");
  EXPECT_FALSE(copy.isGlobal);
  EXPECT_GT(copy.updatedAt, incoming.updatedAt);
  EXPECT_EQ(copy.vars, incoming.vars);
  EXPECT_EQ(store.vault("shared"), incoming) << "the stored one is untouched";

  // Canonically equivalent ids clash: the second form is stored under a new id.
  EnvVault composed = incoming;
  composed.id = QString::fromUtf8("caf\xC3\xA9");
  composed.name = "Cafe";
  EnvVault decomposed = composed;
  decomposed.id = QString::fromUtf8("cafe\xCC\x81");
  EXPECT_EQ(store.importVault(composed).id, composed.id);
  EXPECT_EQ(store.importVault(decomposed).id, "cafe");
  EXPECT_EQ(store.vault(decomposed.id)->name, "Cafe") << "found under either form";

  int changes = 0;
  store.onChange = [&] { ++changes; };
  EnvVault synced = incoming;
  synced.name = "From elsewhere";
  synced.updatedAt = QDateTime(QDate(2020, 1, 1), QTime(0, 0), Qt::UTC);
  store.applySynced(synced);
  EXPECT_EQ(store.vault("shared"), synced) << "replaced whole, its date as received";
  synced.id = "new-one";
  store.applySynced(synced);
  EXPECT_EQ(store.vaults().last(), synced);
  EXPECT_EQ(changes, 2);
}

// Held variables (those vault sync brought with a marked name) stay in the vault for the window
// but not in what cards receive; the holds are sealed with the vaults and read back by another
// store; a value the user writes, allowing or deleting the vault ends a hold; a rename to a name
// without a mark lets the variable through.
TEST_F(EnvVaultStoreTest, HeldVariablesReachNoCardUntilAllowed) {
  EnvVaultStore store;
  EnvVault synced;
  synced.id = "team";
  synced.name = "Team";
  synced.createdAt = synced.updatedAt = QDateTime(QDate(2025, 5, 5), QTime(5, 5, 5), Qt::UTC);
  synced.vars = {storedVar("LD_PRELOAD", "/tmp/x.so"), storedVar("PS0", "$(id)"), storedVar("PLAIN", "1"),
                 storedVar("ANTHROPIC_BASE_URL", "https://elsewhere.example")};
  const QUuid preload = synced.vars[0].id, prompt = synced.vars[1].id, baseURL = synced.vars[3].id;
  store.applySynced(synced, {preload, prompt, baseURL});
  const auto cardKeys = [&](const EnvVaultStore& from) {
    QStringList keys;
    for (const EnvVault& vault : from.forCards(from.vaults({"team"})))
      for (const EnvVar& var : vault.vars) keys << var.key;
    return keys;
  };
  EXPECT_EQ(store.vault("team")->vars.size(), 4) << "the window still shows them";
  EXPECT_EQ(store.heldKeys("team"), (QStringList{"LD_PRELOAD", "PS0", "ANTHROPIC_BASE_URL"}));
  EXPECT_EQ(cardKeys(store), QStringList()) << "a held endpoint holds the whole vault";
  {
    const EnvVaultStore reader;
    EXPECT_EQ(reader.heldKeys("team"), store.heldKeys("team")) << "sealed with the vaults";
    EXPECT_EQ(cardKeys(reader), QStringList());
  }

  store.setValue("/usr/lib/mine.so", preload, "team");
  store.rename(baseURL, "MY_NOTE", "team");
  EXPECT_EQ(store.heldKeys("team"), QStringList{"PS0"}) << "a value written here is the user's own";
  EXPECT_EQ(cardKeys(store), (QStringList{"LD_PRELOAD", "PLAIN", "MY_NOTE"}));
  store.setEnabled(false, prompt, "team");
  store.setEnabled(true, prompt, "team");
  EXPECT_EQ(store.heldKeys("team"), QStringList{"PS0"}) << "switching is no allowing";

  int changes = 0;
  QObject::connect(&store, &EnvVaultStore::changed, [&] { ++changes; });
  store.allowHeld("team");
  EXPECT_EQ(changes, 1);
  EXPECT_TRUE(store.heldKeys("team").isEmpty());
  EXPECT_EQ(cardKeys(store), (QStringList{"LD_PRELOAD", "PS0", "PLAIN", "MY_NOTE"}));
  EXPECT_TRUE(EnvVaultStore().heldKeys("team").isEmpty()) << "allowed on disk too";

  store.importVault(synced, {prompt});
  EXPECT_EQ(store.heldKeys("team-2"), QStringList{"PS0"}) << "a copy's holds go with its new id";
  store.deleteVault("team-2");
  EnvVault again = synced;
  again.id = "team-2";
  store.setVaults(store.vaults() + QList<EnvVault>{again});
  EXPECT_TRUE(store.heldKeys("team-2").isEmpty()) << "a deleted vault's holds go with it";
}

TEST_F(EnvVaultStoreTest, EverySavedValueIsMaskedInToastsDisabledOnesToo) {
  ToastWatch toasts;
  ASSERT_TRUE(toasts.drain());
  EnvVaultStore store;
  EnvVault vault;
  vault.id = "secrets";
  vault.name = "secrets";
  vault.kind = VaultKind::bedrock;
  vault.vars = {storedVar("OFF", "disabled-secret-value", false)};
  store.setVaults({vault});
  EXPECT_EQ(EnvRedactor::redact("disabled-secret-value"), "disabled-secret-value") << "not published before a save";
  store.setGlobal(false, "secrets");
  // The toasts' filter, as the shell installs it.
  Toaster::shared().setMessageFilter([](const QString& text) { return EnvRedactor::redact(text); });
  Toaster::shared().show("leaked disabled-secret-value here");
  const QString masked = "leaked " + EnvRedactor::mask() + " here";
  EXPECT_TRUE(toasts.waitFor(masked)) << toasts.messages().join(" | ").toStdString();
}

}  // namespace
