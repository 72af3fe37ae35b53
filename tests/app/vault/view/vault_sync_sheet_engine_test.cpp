// The sync sheet over the real engine, real stores and real folders: two machines in one process
// create and join through the sheet, turn sync off and delete the cloud copy behind the owner
// gate; a join against a costly manifest leaves the main thread free, also when the sheet closes.
#include <QAbstractButton>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <gtest/gtest.h>

#include "app/vault/view/main_thread_stall.h"
#include "kit/background_call.h"
#include "app/vault/view/vault_sync_fakes.h"
#include "platform/keychain/file_keychain.h"
#include "support/fake_clock.h"
#include "support/test_env.h"
#include "vault/env_vault_crypto.h"
#include "vault/env_vault_store.h"
#include "vault/sync/vault_sync_code.h"
#include "vault/sync/vault_sync_folder.h"
#include "vault/view/campo_de_senha.h"
#include "vault/view/vault_sync_sheet.h"

namespace {

using EngineKind = VaultSyncEngine::Status::Kind;

struct SheetMachine {
  explicit SheetMachine(const QString& name) : home(testenv::home() + "/" + name), keychain(home + "/keys") {
    QDir().mkpath(home);
    activate();
    store = std::make_unique<EnvVaultStore>();
    VaultSyncEngine::Seams seams;
    seams.makeTimer = [this] { return clock.makeTimer(); };
    seams.keychain = &keychain;
    seams.bookFile = home + "/vault-sync.json";
    engine = std::make_unique<VaultSyncEngine>(*store, seams);
    control = std::make_unique<EngineSyncControl>(*engine);
  }
  ~SheetMachine() {
    sheet.reset();
    control.reset();
    engine.reset();
    store.reset();
  }
  void activate() const { EnvVaultStore::setFileOverride(home + "/vaults.enc.json"); }
  VaultSyncSheet& open() {
    sheet = std::make_unique<VaultSyncSheet>(*control, auth, chooser);
    sheet->show();
    return *sheet;
  }
  QWidget* part(const char* name) const { return sheet->screen()->findChild<QWidget*>(QLatin1String(name)); }
  void click(const char* name) const {
    auto* button = qobject_cast<QAbstractButton*>(part(name));
    ASSERT_TRUE(button) << name;
    ASSERT_TRUE(button->isEnabled()) << name;
    button->click();
  }
  bool idle() const {
    return testenv::waitUntil([&] { return engine->status().kind == EngineKind::idle && !sheet->trabalhando(); },
                              std::chrono::seconds(120));
  }

  QString home;
  FileKeychain keychain;
  testclock::FakeClock clock;
  std::unique_ptr<EnvVaultStore> store;
  std::unique_ptr<VaultSyncEngine> engine;
  std::unique_ptr<EngineSyncControl> control;
  ScriptedOwnerAuth auth;
  FixedFolderChooser chooser;
  std::unique_ptr<VaultSyncSheet> sheet;
};

class VaultSyncSheetEngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EnvVaultCrypto::setKeyOverride(QByteArray(32, '\x2a'));
    sync = testenv::home() + "/S";
    QDir(sync).removeRecursively();
    QDir().mkpath(sync);
    VaultSyncFolder::setConfiguredFolder(QString());
  }
  void TearDown() override {
    EnvVaultStore::setFileOverride(std::nullopt);
    EnvVaultCrypto::setKeyOverride(std::nullopt);
  }
  QString manifest() const { return sync + "/ambrel/manifest.json"; }
  QString sync;
};

TEST_F(VaultSyncSheetEngineTest, CreateJoinTurnOffAndDeleteThroughTheSheet) {
  SheetMachine a("A");
  a.activate();
  a.store->create("Project", VaultKind::generic);
  a.chooser.folder = sync;
  a.open();
  a.click("chooseFolder");
  a.click("createNew");
  a.click("keyGenerated");
  const QString code = a.sheet->codigoSorteado();
  EXPECT_EQ(code.size(), 64);
  EXPECT_EQ(code.split('-').size(), 13);
  auto* confirmButton = qobject_cast<QPushButton*>(a.part("createConfirm"));
  confirmButton->click();  // neither copied nor saved: disabled, nothing written
  EXPECT_FALSE(confirmButton->isEnabled());
  EXPECT_FALSE(QFile::exists(manifest()));
  qobject_cast<QCheckBox*>(a.part("codeSaved"))->setChecked(true);
  a.click("createConfirm");
  ASSERT_TRUE(a.idle());
  EXPECT_TRUE(a.sheet->ligado());
  EXPECT_TRUE(QFile::exists(manifest()));
  EXPECT_TRUE(a.part("lastSync"));
  EXPECT_TRUE(a.part("summary"));

  // B joins with the code in lower case without hyphens, and gets A's vault.
  SheetMachine b("B");
  b.open();
  EXPECT_TRUE(b.part("foundFolder"));
  EXPECT_FALSE(b.part("createNew"));
  b.click("useExisting");
  qobject_cast<CampoDeSenha*>(b.part("joinCode"))->setTexto(code.toLower().remove('-'));
  b.activate();
  b.click("joinButton");
  ASSERT_TRUE(b.idle());
  EXPECT_TRUE(b.sheet->ligado());
  EXPECT_TRUE(b.store->vault(a.store->vaults().first().id));

  // B turns off: the start screen offers joining the folder that stays.
  b.sheet->findChild<QToolButton*>("moreMenu")->menu()->actions().first()->trigger();
  b.sheet->turnOffConfirmation()->findChild<QPushButton*>("confirm")->click();
  EXPECT_EQ(b.engine->status().kind, EngineKind::off);
  EXPECT_TRUE(b.part("foundFolder"));
  EXPECT_TRUE(b.part("useExisting"));

  // A deletes: asked, refused and nothing goes; then granted; a reveal inside 300 s asks nothing.
  a.activate();
  a.auth.answer = false;
  a.sheet->findChild<QToolButton*>("moreMenu")->menu()->actions().last()->trigger();
  a.sheet->deleteConfirmation()->findChild<QPushButton*>("confirm")->click();
  EXPECT_EQ(a.auth.prompts, 1);
  EXPECT_EQ(a.sheet->erro(), "Vault Unlock Failed");
  EXPECT_TRUE(QFile::exists(manifest()));
  a.auth.answer = true;
  a.click("revealCode");
  EXPECT_EQ(a.sheet->codigoRevelado(), code);
  a.sheet->findChild<QToolButton*>("moreMenu")->menu()->actions().last()->trigger();
  a.sheet->deleteConfirmation()->findChild<QPushButton*>("confirm")->click();
  EXPECT_EQ(a.auth.prompts, 2);
  EXPECT_FALSE(QFile::exists(manifest()));
  EXPECT_EQ(a.engine->status().kind, EngineKind::off);
  EXPECT_FALSE(VaultSyncCode::load(a.keychain));
  EXPECT_TRUE(a.part("createNew")) << "the folder is gone: creating is offered again";
}

// A folder that is a file counts as none: the start screen says so before any walk. One that
// turns into a file during the walk is found at its end.
TEST_F(VaultSyncSheetEngineTest, AFolderThatIsAFileShowsNoFolder) {
  SheetMachine a("A");
  const QString file = testenv::home() + "/not-a-folder";
  ASSERT_TRUE(testenv::writeFile(file, "x"));
  VaultSyncFolder::setConfiguredFolder(file);
  a.open();
  EXPECT_TRUE(a.part("folderFirst"));
  EXPECT_FALSE(a.part("createNew")->isEnabled());
  EXPECT_FALSE(a.part("useExisting")->isEnabled());

  const QString gone = testenv::home() + "/gone";
  QDir().mkpath(gone);
  VaultSyncFolder::setConfiguredFolder(gone);
  a.open();
  EXPECT_FALSE(a.part("folderFirst"));
  a.click("createNew");
  a.click("keyGenerated");
  ASSERT_TRUE(QDir(gone).removeRecursively());
  ASSERT_TRUE(testenv::writeFile(gone, "x"));
  qobject_cast<QCheckBox*>(a.part("codeSaved"))->setChecked(true);
  a.click("createConfirm");
  EXPECT_EQ(a.sheet->erro(), "Vault Sync Error NoICloud");
  a.sheet->findChild<QToolButton*>("backButton")->click();
  a.sheet->findChild<QToolButton*>("backButton")->click();
  EXPECT_TRUE(a.part("folderFirst")) << "the start screen reads the folder again";
}

TEST_F(VaultSyncSheetEngineTest, PastedCodesWithBreaksOrTenThousandCharactersDoNotHang) {
  SheetMachine a("A");
  SheetMachine b("B");
  VaultSyncFolder::setConfiguredFolder(sync);
  a.activate();
  ASSERT_TRUE(std::holds_alternative<QString>(a.engine->enableCreatingNewFolder(std::nullopt)));
  b.open();
  for (const QString& pasted : {QString("ABCD\nEFGH\r\n"), QString(10000, 'x')}) {
    b.click("useExisting");
    qobject_cast<CampoDeSenha*>(b.part("joinCode"))->setTexto(pasted);
    b.click("joinButton");
    ASSERT_TRUE(testenv::waitUntil([&] { return !b.sheet->trabalhando(); }, std::chrono::seconds(120)));
    EXPECT_EQ(b.sheet->erro(), "Vault Sync Error WrongCode");
    b.sheet->findChild<QToolButton*>("backButton")->click();
  }
}

// A manifest asking for the most rounds a join accepts: the derivation takes seconds, on a worker.
TEST_F(VaultSyncSheetEngineTest, ACostlyJoinLeavesTheMainThreadFreeAndAClosedSheetShowsNothing) {
  VaultSyncFolder::setConfiguredFolder(sync);
  const VaultSyncFolder folder(sync + "/ambrel");
  ASSERT_FALSE(folder.ensure());
  VaultSyncEnvelope::Manifest costly;
  costly.rounds = VaultSyncEngine::joinMaxRounds;
  const QByteArray salt(32, '\x07');
  costly.salt = QString::fromLatin1(salt.toBase64());
  costly.accountHash = *VaultSyncEnvelope::accountHash(QByteArrayLiteral("folder"));
  costly.check = VaultSyncEnvelope::makeCheck(std::get<VaultSyncEnvelope::Keys>(VaultSyncEnvelope::keys("other", salt, 1)));
  ASSERT_FALSE(folder.writeManifest(costly));

  SheetMachine b("B");
  b.open();
  b.click("useExisting");
  qobject_cast<CampoDeSenha*>(b.part("joinCode"))->setTexto("a guess");
  // A main thread that waited on the derivation would show one gap about as long as the whole
  // join; a busy machine stretches both alike.
  QElapsedTimer joining;
  joining.start();
  b.click("joinButton");
  EXPECT_TRUE(b.sheet->trabalhando());
  const qint64 gap = longestTickGap([&] { return !b.sheet->trabalhando(); });
  const qint64 joined = joining.elapsed();
  ASSERT_GE(gap, 0);
  EXPECT_LT(gap, joined / 2) << "the join took " << joined << " ms";
  EXPECT_EQ(b.sheet->erro(), "Vault Sync Error WrongCode");

  // Closed during the derivation: the engine ends on its own and nothing is shown anywhere.
  joining.restart();
  b.click("joinButton");
  b.sheet.reset();
  int ended = 0;
  QObject::connect(b.engine.get(), &VaultSyncEngine::statusChanged, [&] { ++ended; });
  const qint64 closedGap = longestTickGap([] { return BackgroundCall::running.load() == 0; });
  const qint64 derived = joining.elapsed();
  ASSERT_GE(closedGap, 0);
  EXPECT_LT(closedGap, derived / 2) << "the derivation ended after " << derived << " ms";
  QCoreApplication::processEvents();  // the derivation's answer, queued to the main thread
  EXPECT_EQ(b.engine->status().kind, EngineKind::off);
  EXPECT_EQ(ended, 0);
}

}  // namespace
