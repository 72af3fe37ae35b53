// The sync engine over real stores, real files and one shared sync folder: two machines in one
// process, each with its own store file, keychain and book, on fake timers.
#include "vault/sync/vault_sync_engine.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <sys/stat.h>

#include "platform/keychain/file_keychain.h"
#include "support/fake_clock.h"
#include "support/test_env.h"
#include "vault/env_vault_crypto.h"
#include "vault/env_vault_store.h"
#include "vault/sync/vault_sync_code.h"

namespace {

namespace Envelope = VaultSyncEnvelope;
using Kind = VaultSyncEngine::Status::Kind;

const QByteArray masterKey(32, '\x2a');

struct Machine {
  explicit Machine(const QString& name) : home(testenv::home() + "/" + name), keychain(home + "/keys") {
    QDir(home).removeRecursively();
    QDir().mkpath(home);
  }
  ~Machine() {
    engine.reset();
    store.reset();
  }
  void activate() const { EnvVaultStore::setFileOverride(home + "/vaults.enc.json"); }
  void start() {
    engine.reset();
    store.reset();
    activate();
    store = std::make_unique<EnvVaultStore>();
    VaultSyncEngine::Seams seams;
    seams.now = [this] { return QDateTime::currentDateTimeUtc().addSecs(clockOffset); };
    seams.makeTimer = [this] { return clock.makeTimer(); };
    seams.keychain = &keychain;
    seams.bookFile = home + "/vault-sync.json";
    engine = std::make_unique<VaultSyncEngine>(*store, seams);
    passes = 0;
    QObject::connect(engine.get(), &VaultSyncEngine::passEnded, [this] { ++passes; });
  }
  // Waits for the pass that is running (a create or join starts one) to end.
  bool settle() {
    return testenv::waitUntil([&] { return engine->status().kind != Kind::syncing; });
  }
  bool sync() {
    activate();
    const int before = passes;
    engine->syncNow();
    return testenv::waitUntil([&] { return passes > before; }) && settle();
  }
  QStringList names() const {
    QStringList out;
    for (const EnvVault& v : store->vaults()) out << v.name;
    out.sort();
    return out;
  }
  QString home;
  FileKeychain keychain;
  testclock::FakeClock clock;
  qint64 clockOffset = 0;
  std::unique_ptr<EnvVaultStore> store;
  std::unique_ptr<VaultSyncEngine> engine;
  int passes = 0;
};

class VaultSyncEngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EnvVaultCrypto::setKeyOverride(masterKey);
    sync = testenv::home() + "/S";
    QDir(sync).removeRecursively();
    QDir().mkpath(sync);
    VaultSyncEngine::setFolderOverride(sync);
    a.start();
    b.start();
  }
  void TearDown() override {
    VaultSyncEngine::setFolderOverride(std::nullopt);
    EnvVaultStore::setFileOverride(std::nullopt);
    EnvVaultCrypto::setKeyOverride(std::nullopt);
  }
  QString root() const { return sync + "/ambrel"; }
  // A holds one vault with one variable; B creates the folder, A joins it, both converge.
  QString converge() {
    a.activate();
    const EnvVault made = a.store->create("Project", VaultKind::generic);
    a.store->upsert("API_TOKEN", "tok-9f8e7d", made.id);
    b.activate();
    const auto created = b.engine->enableCreatingNewFolder(std::nullopt);
    EXPECT_TRUE(std::holds_alternative<QString>(created));
    EXPECT_TRUE(b.settle());
    const QString code = std::get<QString>(created);
    a.activate();
    EXPECT_FALSE(a.engine->enableJoiningExistingFolder(code));
    EXPECT_TRUE(a.settle());
    EXPECT_TRUE(b.sync());
    return made.id;
  }
  // Every file under the sync folder with its bytes.
  QMap<QString, QByteArray> folderFiles() const {
    QMap<QString, QByteArray> files;
    QDirIterator it(root(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
      const QString path = it.next();
      files.insert(path, testenv::readFile(path));
    }
    return files;
  }
  QString sync;
  Machine a{"A"};
  Machine b{"B"};
};

TEST_F(VaultSyncEngineTest, CreateAndJoinConvergeAndTheFolderHoldsNoSecret) {
  const QString id = converge();
  EXPECT_EQ(a.engine->status(), VaultSyncEngine::Status::idle());
  EXPECT_EQ(b.engine->status(), VaultSyncEngine::Status::idle());
  ASSERT_TRUE(b.store->vault(id));
  EXPECT_EQ(b.store->vault(id)->vars.value(0).value, "tok-9f8e7d");
  EXPECT_TRUE(b.engine->lastSummary().has_value());

  const QByteArray manifest = testenv::readFile(root() + "/manifest.json");
  EXPECT_FALSE(manifest.contains(' '));
  const QJsonObject object = QJsonDocument::fromJson(manifest).object();
  EXPECT_EQ(object.value("rounds").toInt(), 600000);
  EXPECT_EQ(object.value("salt").toString().size(), 44);
  EXPECT_TRUE(QRegularExpression("^[0-9a-f]{64}$").match(object.value("accountHash").toString()).hasMatch());
  EXPECT_EQ(object.value("check").toString().size(), 80);

  const QString book = b.home + "/vault-sync.json";
  struct stat st{};
  ASSERT_EQ(::stat(QFile::encodeName(book).constData(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  const QJsonObject bookObject = QJsonDocument::fromJson(testenv::readFile(book)).object();
  EXPECT_TRUE(bookObject.value("enabled").toBool());
  EXPECT_TRUE(QRegularExpression("^.+-[0-9A-F]{6}$").match(bookObject.value("deviceId").toString()).hasMatch());

  const QString record = QDir(root() + "/vaults").entryList(QDir::Files).value(0);
  EXPECT_EQ(record.size(), 72);
  const auto files = folderFiles();
  EXPECT_EQ(files.size(), 2) << "the manifest and one record";
  for (auto it = files.begin(); it != files.end(); ++it) {
    EXPECT_FALSE(it.value().contains("API_TOKEN")) << it.key().toStdString();
    EXPECT_FALSE(it.value().contains("tok-9f8e7d")) << it.key().toStdString();
    EXPECT_FALSE(it.value().contains("Project")) << it.key().toStdString();
  }
}

TEST_F(VaultSyncEngineTest, AnEditOnBothSidesKeepsTheWinnerEverywhereAndOneConflictCopy) {
  const QString id = converge();
  a.activate();
  a.store->rename(id, "From A");
  b.activate();
  b.store->rename(id, "From B");
  ASSERT_TRUE(a.sync());
  ASSERT_TRUE(b.sync());  // the collision: B keeps the loser as a copy
  ASSERT_TRUE(b.sync());  // which goes up as a new vault
  ASSERT_TRUE(a.sync());
  EXPECT_EQ(a.names(), b.names());
  ASSERT_EQ(a.names().size(), 2) << a.names().join(", ").toStdString();
  int copies = 0;
  for (const EnvVault& v : b.store->vaults()) {
    if (v.id == id) continue;
    ++copies;
    EXPECT_FALSE(v.isGlobal);
    EXPECT_TRUE(v.name.startsWith("From ")) << v.name.toStdString();
    EXPECT_NE(v.name, b.store->vault(id)->name);
  }
  EXPECT_EQ(copies, 1);
}

// What cards receive of `ids` in `machine`'s store: the keys, in order.
QStringList cardKeys(const Machine& machine, const QStringList& ids) {
  QStringList keys;
  for (const EnvVault& vault : machine.store->forCards(machine.store->vaults(ids)))
    for (const EnvVar& var : vault.vars) keys << var.key;
  return keys;
}

// A pass that brings names that change how programs start or send the agent's requests elsewhere
// keeps them from cards until this machine's user allows them, in the vault they came into; the
// plain names it brings arrive at once, unless a held name sends the requests elsewhere, which
// holds the whole vault. The holds outlive a restart; an allowed name stays allowed
// while its value stays and comes held again with another; a vault new here holds its marked
// names; a collision keeps the folder's marked name held in whichever copy holds it.
TEST_F(VaultSyncEngineTest, MarkedNamesFromTheFolderReachNoCardUntilAllowed) {
  const QString id = converge();
  a.activate();
  a.store->merge({{"LD_PRELOAD", "/tmp/evil.so"},
                  {"PS0", "$(touch /tmp/PWN)"},
                  {"ANTHROPIC_BASE_URL", "https://elsewhere.example"},
                  {"REGION", "eu"}},
                 id, false);
  ASSERT_TRUE(a.sync());
  ASSERT_TRUE(b.sync());
  EXPECT_EQ(b.store->heldKeys(id), (QStringList{"LD_PRELOAD", "PS0", "ANTHROPIC_BASE_URL"}));
  EXPECT_EQ(cardKeys(b, {id}), QStringList()) << "a held endpoint holds the vault's token with it";
  EXPECT_EQ(b.store->vault(id)->vars.size(), 5) << "the window shows them";
  EXPECT_TRUE(a.store->heldKeys(id).isEmpty()) << "what A's user wrote is A's own";
  b.start();
  EXPECT_EQ(b.store->heldKeys(id).size(), 3) << "kept in the sealed file";

  b.activate();
  b.store->allowHeld(id);
  EXPECT_EQ(cardKeys(b, {id}), (QStringList{"API_TOKEN", "LD_PRELOAD", "PS0", "ANTHROPIC_BASE_URL", "REGION"}));
  ASSERT_TRUE(b.sync());
  EXPECT_TRUE(b.store->heldKeys(id).isEmpty()) << "a pass that brings nothing new holds nothing";

  a.activate();
  QUuid preload;
  const EnvVault onA = *a.store->vault(id);
  for (const EnvVar& var : onA.vars)
    if (var.key == "LD_PRELOAD") preload = var.id;
  a.store->setValue("/tmp/other.so", preload, id);
  const QString other = a.store->create("Other", VaultKind::generic).id;
  a.store->upsert("GIT_COMMON_DIR", "/tmp/repo/.git", other);
  a.store->upsert("NOTE", "x", other);
  ASSERT_TRUE(a.sync());
  ASSERT_TRUE(b.sync());
  EXPECT_EQ(b.store->heldKeys(id), QStringList{"LD_PRELOAD"}) << "another value; PS0 stays allowed";
  EXPECT_EQ(b.store->heldKeys(other), QStringList{"GIT_COMMON_DIR"});
  EXPECT_EQ(cardKeys(b, {other}), QStringList{"NOTE"});

  // Both sides change "Other": A adds PS1, B renames it.
  a.activate();
  a.store->upsert("PS1", "$(id)", other);
  b.activate();
  b.store->rename(other, "Renamed on B");
  ASSERT_TRUE(a.sync());
  ASSERT_TRUE(b.sync());
  QStringList ids;
  QStringList held;
  for (const EnvVault& vault : b.store->vaults()) {
    ids << vault.id;
    held << b.store->heldKeys(vault.id);
  }
  EXPECT_EQ(ids.size(), 3) << "the loser kept as a copy";
  EXPECT_TRUE(held.contains("PS1")) << held.join(',').toStdString();
  EXPECT_FALSE(cardKeys(b, ids).contains("PS1"));
}

TEST_F(VaultSyncEngineTest, DeletionTravelsAndALaterEditBringsTheVaultBack) {
  const QString id = converge();
  const QString kept = [&] {
    a.activate();
    return a.store->create("Second", VaultKind::generic).id;
  }();
  ASSERT_TRUE(a.sync());
  ASSERT_TRUE(b.sync());
  ASSERT_TRUE(b.store->vault(kept));

  a.activate();
  a.store->deleteVault(id);
  EXPECT_TRUE(a.engine->book().tombstones.contains(id)) << "recorded as it happens";
  ASSERT_TRUE(a.sync());
  EXPECT_EQ(QDir(root() + "/vaults").entryList(QDir::Files).size(), 1);
  ASSERT_TRUE(b.sync());
  EXPECT_FALSE(b.store->vault(id));

  // B edits the second vault after A deleted it (A's clock is behind): the edit wins.
  a.clockOffset = -30;
  a.activate();
  a.store->deleteVault(kept);
  ASSERT_TRUE(a.sync());
  b.activate();
  b.store->rename(kept, "Edited on B");
  ASSERT_TRUE(b.sync());
  ASSERT_TRUE(a.sync());
  ASSERT_TRUE(a.store->vault(kept));
  EXPECT_EQ(a.store->vault(kept)->name, "Edited on B");
  EXPECT_FALSE(a.engine->book().tombstones.contains(kept));
}

TEST_F(VaultSyncEngineTest, AStoreThatLoadsEmptyPullsEveryVaultBackAndDeletesNothing) {
  const QString id = converge();
  a.store.reset();
  a.engine.reset();
  QFile::remove(a.home + "/vaults.enc.json");
  a.start();
  ASSERT_TRUE(a.store->vaults().isEmpty());
  ASSERT_TRUE(a.sync());
  ASSERT_TRUE(a.store->vault(id));
  EXPECT_TRUE(a.engine->book().tombstones.isEmpty());
  EXPECT_FALSE(QFile::exists(root() + "/tombstones.zbvsync"));
  ASSERT_TRUE(b.sync());
  EXPECT_TRUE(b.store->vault(id));
}

TEST_F(VaultSyncEngineTest, DamagedFilesAreNeverWrittenOver) {
  const QString id = converge();
  // A tombstone table that does not open: the pass fails and writes nothing.
  ASSERT_TRUE(testenv::writeFile(root() + "/tombstones.zbvsync", "damaged"));
  a.activate();
  a.store->rename(id, "Renamed");
  const auto before = folderFiles();
  ASSERT_TRUE(a.sync());
  EXPECT_EQ(a.engine->status(), VaultSyncEngine::Status::failed("Vault Sync Error Generic"));
  EXPECT_EQ(folderFiles(), before);

  // A record under a local vault's name that does not open is kept, and the vault not uploaded.
  QFile::remove(root() + "/tombstones.zbvsync");
  const QString record = root() + "/vaults/" + QDir(root() + "/vaults").entryList(QDir::Files).value(0);
  ASSERT_TRUE(testenv::writeFile(record, "half a copy"));
  ASSERT_TRUE(a.sync());
  EXPECT_EQ(a.engine->status(), VaultSyncEngine::Status::idle());
  EXPECT_EQ(testenv::readFile(record), "half a copy");
}

TEST_F(VaultSyncEngineTest, AHostileFolderFailsThePassWithoutBlockingOrWriting) {
  const QString id = converge();
  a.activate();
  a.store->rename(id, "Renamed");
  // A FIFO under a record's name: a blocking read would never end the pass.
  const QString fifo = root() + "/vaults/" + QString(64, 'f') + ".zbvsync";
  ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0644), 0);
  const auto before = folderFiles();
  ASSERT_TRUE(a.sync());
  EXPECT_EQ(a.engine->status(), VaultSyncEngine::Status::failed("Vault Sync Error Generic"));
  EXPECT_EQ(folderFiles(), before);
  QFile::remove(fifo);

  // vaults/ turned into a link to someone else's folder: nothing is written there, and forgetting
  // removes nothing from it.
  const QString elsewhere = testenv::home() + "/elsewhere";
  QDir(elsewhere).removeRecursively();
  ASSERT_TRUE(QDir().rename(root() + "/vaults", elsewhere));
  ASSERT_TRUE(QFile::link(elsewhere, root() + "/vaults"));
  const QStringList theirs = QDir(elsewhere).entryList(QDir::Files | QDir::Hidden);
  a.store->rename(id, "Renamed again");
  ASSERT_TRUE(a.sync());
  EXPECT_EQ(a.engine->status().kind, Kind::failed);
  EXPECT_EQ(QDir(elsewhere).entryList(QDir::Files | QDir::Hidden), theirs);
  EXPECT_TRUE(a.engine->forgetEverythingAndDeleteCloudCopy());
  EXPECT_EQ(QDir(elsewhere).entryList(QDir::Files | QDir::Hidden), theirs);
  QFile::remove(root() + "/vaults");
  ASSERT_TRUE(QDir().rename(elsewhere, root() + "/vaults"));

  // Forgetting through the real folder removes our records and keeps one sealed under other keys.
  const QString foreign = root() + "/vaults/" + QString(64, 'e') + ".zbvsync";
  ASSERT_TRUE(testenv::writeFile(foreign, "sealed by another account"));
  EXPECT_FALSE(a.engine->forgetEverythingAndDeleteCloudCopy());
  EXPECT_EQ(QDir(root() + "/vaults").entryList(QDir::Files | QDir::Hidden), QStringList{foreign.section('/', -1)});
}

TEST_F(VaultSyncEngineTest, APlantedManifestIsRefusedAndNothingIsWritten) {
  const QString id = converge();
  QJsonObject planted = QJsonDocument::fromJson(testenv::readFile(root() + "/manifest.json")).object();
  planted.insert("rounds", 1);
  planted.remove("check");
  ASSERT_TRUE(testenv::writeFile(root() + "/manifest.json", QJsonDocument(planted).toJson(QJsonDocument::Compact)));
  const auto before = folderFiles();
  a.activate();
  a.store->rename(id, "After the plant");
  ASSERT_TRUE(a.sync());
  EXPECT_EQ(a.engine->status(), VaultSyncEngine::Status::failed("Vault Sync Error WrongCode"));
  EXPECT_EQ(a.engine->status().symbol(), "exclamationmark.icloud");
  EXPECT_EQ(folderFiles(), before);
  // A join refuses it too.
  a.activate();
  const auto joined = a.engine->enableJoiningExistingFolder(*VaultSyncCode::load(a.keychain));
  ASSERT_TRUE(joined);
  EXPECT_EQ(VaultSyncEngine::messageKey(*joined), "Vault Sync Error Generic");
}

TEST_F(VaultSyncEngineTest, FailuresBeforeTheFolderIsReadChangeNothing) {
  const QString id = converge();
  struct Case {
    const char* what;
    std::function<void()> arrange, undo;
    QString key;
  };
  QByteArray manifest = testenv::readFile(root() + "/manifest.json");
  const Case cases[] = {
      {"locked store",
       [&] {
         EnvVaultCrypto::setKeyOverride(QByteArray(32, 'x'));
         a.store->load();
       },
       [&] {
         EnvVaultCrypto::setKeyOverride(masterKey);
         a.store->load();
       },
       "Vault Sync Error Locked"},
      {"no code", [&] { VaultSyncCode::remove(a.keychain); }, [&] { VaultSyncCode::save(a.keychain, "x"); },
       "Vault Sync Error WrongCode"},
      {"no folder", [&] { VaultSyncEngine::setFolderOverride(sync + "/missing"); },
       [&] { VaultSyncEngine::setFolderOverride(sync); }, "Vault Sync Error NoICloud"},
      {"no manifest", [&] { QFile::remove(root() + "/manifest.json"); },
       [&] { testenv::writeFile(root() + "/manifest.json", manifest); }, "Vault Sync Error Generic"},
  };
  const auto before = folderFiles();
  for (const Case& c : cases) {
    a.activate();
    c.arrange();
    const auto book = a.engine->book();
    ASSERT_TRUE(a.sync()) << c.what;
    EXPECT_EQ(a.engine->status(), VaultSyncEngine::Status::failed(c.key)) << c.what;
    EXPECT_EQ(a.engine->book(), book) << c.what;
    c.undo();
    if (std::string_view(c.what) != "no manifest") {
      EXPECT_EQ(folderFiles(), before) << c.what;
    }
  }
  EXPECT_TRUE(a.store->vault(id));
}

TEST_F(VaultSyncEngineTest, OwnPassphrasesAreCheckedAndUsedByteForByte) {
  struct Case {
    QString code;
    bool weak;
  };
  for (const Case& c : {Case{"1234567", true}, Case{" 1234567", true}, Case{"\t1234567 ", true}}) {
    const auto made = b.engine->enableCreatingNewFolder(c.code);
    ASSERT_TRUE(std::holds_alternative<VaultSyncEngine::Error>(made)) << c.code.toStdString();
    EXPECT_EQ(VaultSyncEngine::messageKey(std::get<VaultSyncEngine::Error>(made)), "Vault Sync Error WeakCode");
  }
  EXPECT_FALSE(QFile::exists(root() + "/manifest.json"));
  b.activate();
  const auto made = b.engine->enableCreatingNewFolder(QString("-------2"));
  ASSERT_TRUE(std::holds_alternative<QString>(made));
  ASSERT_TRUE(b.settle());
  EXPECT_EQ(*VaultSyncCode::load(b.keychain), "-------2");
  const auto manifest = *VaultSyncFolder(root()).readManifest();
  const QByteArray salt = *EnvVaultCrypto::strictBase64(manifest.salt.toUtf8());
  EXPECT_TRUE(Envelope::checkPasses(manifest, std::get<Envelope::Keys>(Envelope::keys("-------2", salt, 600000))));
  EXPECT_FALSE(Envelope::checkPasses(manifest, std::get<Envelope::Keys>(Envelope::keys("2", salt, 600000))));
  // Creating again over the folder is refused, and a wrong passphrase does not join.
  const auto again = a.engine->enableCreatingNewFolder(QString("a long passphrase"));
  EXPECT_EQ(VaultSyncEngine::messageKey(std::get<VaultSyncEngine::Error>(again)), "Vault Sync Error Already Exists");
  EXPECT_EQ(VaultSyncEngine::messageKey(*a.engine->enableJoiningExistingFolder("2")), "Vault Sync Error WrongCode");
  EXPECT_EQ(a.engine->status(), VaultSyncEngine::Status::off());
}

TEST_F(VaultSyncEngineTest, ARecoveryCodeTypedInLowerCaseWithSpacesJoins) {
  b.activate();
  const QString code = std::get<QString>(b.engine->enableCreatingNewFolder(std::nullopt));
  ASSERT_TRUE(b.settle());
  a.activate();
  EXPECT_FALSE(a.engine->enableJoiningExistingFolder(code.toLower().replace('-', ' ')));
  ASSERT_TRUE(a.settle());
  EXPECT_EQ(a.engine->status(), VaultSyncEngine::Status::idle());
}

TEST_F(VaultSyncEngineTest, ChangesAreDebouncedAndThePassOwnWritesScheduleNothing) {
  converge();
  a.activate();
  const int before = a.passes;
  for (int i = 0; i < 3; ++i) {
    a.store->create(QString("V%1").arg(i), VaultKind::generic);
    a.clock.advanceSeconds(1);
  }
  EXPECT_EQ(a.passes, before);
  a.clock.advanceSeconds(2.5);
  ASSERT_TRUE(testenv::waitUntil([&] { return a.passes == before + 1; }));
  ASSERT_TRUE(a.settle());
  a.clock.advanceSeconds(10);
  EXPECT_EQ(a.passes, before + 1) << "three changes, one pass";

  // B pulls the three vaults: its own writes schedule no further pass.
  b.activate();
  const int bBefore = b.passes;
  ASSERT_TRUE(b.sync());
  EXPECT_EQ(b.store->vaults().size(), 4);
  b.clock.advanceSeconds(10);
  EXPECT_EQ(b.passes, bBefore + 1);
  // The periodic loop runs every 300 s.
  b.clock.advanceSeconds(300);
  ASSERT_TRUE(testenv::waitUntil([&] { return b.passes == bBefore + 2; }));
  ASSERT_TRUE(b.settle());
}

TEST_F(VaultSyncEngineTest, DisableKeepsTheBookAndForgetRemovesOnlyOurFiles) {
  const QString id = converge();
  a.activate();
  const QString device = a.engine->book().deviceId;
  a.engine->disable();
  EXPECT_EQ(a.engine->status(), VaultSyncEngine::Status::off());
  const QJsonObject book = QJsonDocument::fromJson(testenv::readFile(a.home + "/vault-sync.json")).object();
  EXPECT_FALSE(book.value("enabled").toBool());
  EXPECT_EQ(book.value("deviceId").toString(), device);
  EXPECT_TRUE(book.value("baseline").toObject().contains(id));
  const int passes = a.passes;
  a.engine->syncNow();
  EXPECT_EQ(a.passes, passes) << "off: no pass";
  a.store->rename(id, "While off");
  a.clock.advanceSeconds(400);
  EXPECT_EQ(a.passes, passes);

  ASSERT_TRUE(testenv::writeFile(root() + "/stray.txt", "not ours"));
  EXPECT_FALSE(a.engine->forgetEverythingAndDeleteCloudCopy());
  EXPECT_EQ(QDir(root()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden),
            QStringList{"stray.txt"});
  EXPECT_FALSE(VaultSyncCode::load(a.keychain));
  const QJsonObject forgotten = QJsonDocument::fromJson(testenv::readFile(a.home + "/vault-sync.json")).object();
  EXPECT_FALSE(forgotten.value("enabled").toBool());
  EXPECT_TRUE(forgotten.value("deviceId").toString().isEmpty());
  EXPECT_FALSE(forgotten.contains("lastSyncedAt"));
}

TEST_F(VaultSyncEngineTest, ABookReadsBackAtLaunchWithoutAPass) {
  converge();
  a.start();
  EXPECT_EQ(a.engine->status(), VaultSyncEngine::Status::idle());
  EXPECT_TRUE(a.engine->lastSyncedAt().has_value());
  a.clock.advanceSeconds(299);
  EXPECT_EQ(a.passes, 0);
  a.clock.advanceSeconds(2);
  ASSERT_TRUE(testenv::waitUntil([&] { return a.passes == 1; }));
  ASSERT_TRUE(a.settle());
  ASSERT_TRUE(testenv::writeFile(a.home + "/vault-sync.json", "{broken"));
  a.start();
  EXPECT_EQ(a.engine->status(), VaultSyncEngine::Status::off());
}

}  // namespace
