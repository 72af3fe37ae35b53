// The export and open sheets, offscreen, over a real store with a fixed master key and a chooser
// that answers at once: file modes, what each form writes, authentication only for the plain
// form, the texts of each refusal, imports as non-global vaults under free ids, and a slow
// derivation that leaves the main thread free and imports nothing once cancelled.
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QPointer>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <QDir>
#include <QScopeGuard>
#include <sys/stat.h>
#include <unistd.h>

#include "app/vault/planted_vault_file.h"
#include "app/vault/vault_store_fixture.h"
#include "app/vault/view/main_thread_stall.h"
#include "kit/background_call.h"
#include "kit/localization_manager.h"
#include "kit/toaster.h"
#include "kit/widgets/confirmation_sheet.h"
#include "platform/auth/device_owner_auth.h"
#include "vault/env_vault_portable.h"
#include "vault/env_vault_unlock.h"
#include "vault/view/env_export_sheet.h"
#include "vault/view/env_import_preview_model.h"
#include "vault/view/env_import_preview_panel.h"
#include "vault/view/env_vault_open_sheet.h"
#include "vault/view/vault_delete_confirmer.h"
#include "vault/view/vault_file_chooser.h"
#include "support/unprivileged_run.h"

namespace {

int fileMode(const QString& file) {
  struct stat info {};
  return ::stat(QFile::encodeName(file).constData(), &info) == 0 ? int(info.st_mode & 07777) : -1;
}

class AnsweringChooser : public VaultFileChooser {
 public:
  void chooseSaveLocation(QWidget*, const QString& fileName, Answer answer) override {
    proposed = fileName;
    ++asked;
    answer(path);
  }
  void chooseFileToOpen(QWidget*, Answer answer) override { answer(path); }
  void chooseEnvFile(QWidget*, Answer answer) override { answer(path); }
  std::optional<QString> path;
  QString proposed;
  int asked = 0;
};

class CountingAuth : public DeviceOwnerAuth {
 public:
  Availability availability() override { return {true, std::nullopt}; }
  void authenticate(const QString&, Completion done) override {
    ++prompts;
    done(answer, answer ? std::nullopt : std::optional<QString>("Authentication was cancelled."));
  }
  bool answer = true;
  int prompts = 0;
};

class VaultSheetsTest : public VaultStoreFixture {
 protected:
  void TearDown() override {
    // Workers still deriving finish before the process ends.
    EXPECT_TRUE(QTest::qWaitFor([] { return BackgroundCall::running.load() == 0; }, 120000));
    VaultStoreFixture::TearDown();
  }

  EnvVault makeVault(EnvVaultStore& store, bool global) {
    EnvVault made = store.create("Team keys", VaultKind::generic);
    store.upsert("API_TOKEN", "it's `touch pwned` $HOME", made.id);
    store.upsert("OFF_KEY", "hidden", made.id);
    const EnvVault stored = *store.vault(made.id);
    store.setEnabled(false, stored.vars[1].id, made.id);
    if (global) store.setGlobal(true, made.id);
    return *store.vault(made.id);
  }

  static bool waitIdle(const EnvExportSheet& sheet) {
    return QTest::qWaitFor([&] { return !sheet.isBusy(); }, 120000);
  }

  // Exports in each form into `folder`, which the process may not write: each is refused with the
  // failure text.
  void exportBothFormsInto(const QString& folder) {
    EnvVaultStore store;
    const EnvVault vault = makeVault(store, false);
    for (const auto modo : {EnvExportSheet::Modo::cifrado, EnvExportSheet::Modo::claro}) {
      const bool plain = modo == EnvExportSheet::Modo::claro;
      chooser.path = folder + (plain ? "/out.env" : "/out.zbvault");
      EnvExportSheet sheet(vault, unlock, chooser);
      sheet.setModo(modo);
      sheet.passphraseField()->setText("p");
      sheet.confirmationField()->setText("p");
      QTest::mouseClick(sheet.exportButton(), Qt::LeftButton);
      ASSERT_TRUE(waitIdle(sheet));
      EXPECT_EQ(chooser.asked, plain ? 2 : 1) << "the chooser was reached";
      EXPECT_EQ(sheet.errorLabel()->text(), localized("Vault Export Failed")) << (plain ? "plain" : "sealed");
      EXPECT_TRUE(sheet.errorLabel()->isVisibleTo(&sheet));
    }
  }

  AnsweringChooser chooser;
  CountingAuth auth;
  EnvVaultUnlock unlock{auth};
};

TEST_F(VaultSheetsTest, ExportButtonFollowsThePassphrasePair) {
  EnvVaultStore store;
  EnvExportSheet sheet(makeVault(store, false), unlock, chooser);
  struct Case {
    const char* first;
    const char* second;
    bool mismatch;
    bool enabled;
  };
  for (const Case& c : {Case{"", "", false, false}, Case{"abc", "", false, false}, Case{"abc", "abd", true, false},
                        Case{"abc", "abc", false, true}, Case{" ", " ", false, true}}) {
    sheet.passphraseField()->setText(c.first);
    sheet.confirmationField()->setText(c.second);
    EXPECT_EQ(sheet.mismatchLabel()->isVisibleTo(&sheet), c.mismatch) << c.first << "/" << c.second;
    EXPECT_EQ(sheet.exportButton()->isEnabled(), c.enabled) << c.first << "/" << c.second;
  }
  sheet.setModo(EnvExportSheet::Modo::claro);
  sheet.passphraseField()->clear();
  EXPECT_TRUE(sheet.exportButton()->isEnabled()) << "the plain form needs no passphrase";
  sheet.setModo(EnvExportSheet::Modo::cifrado);
  EXPECT_EQ(sheet.confirmationField()->text(), " ") << "switching forms keeps what was typed";
}

TEST_F(VaultSheetsTest, EncryptedExportWritesOwnerOnlyFileWithoutAuthentication) {
  EnvVaultStore store;
  const EnvVault vault = makeVault(store, true);
  chooser.path = testenv::home() + "/out.zbvault";
  const mode_t previous = ::umask(0);
  EnvExportSheet sheet(vault, unlock, chooser);
  sheet.passphraseField()->setText("pass phrase");
  sheet.confirmationField()->setText("pass phrase");
  QTest::mouseClick(sheet.exportButton(), Qt::LeftButton);
  EXPECT_TRUE(sheet.isBusy()) << "derivation runs in the background";
  EXPECT_FALSE(sheet.exportButton()->isEnabled());
  ASSERT_TRUE(waitIdle(sheet));
  ::umask(previous);
  EXPECT_EQ(chooser.proposed, vault.id + ".zbvault");
  EXPECT_EQ(auth.prompts, 0);
  ASSERT_TRUE(QFile::exists(*chooser.path)) << sheet.errorLabel()->text().toStdString();
  EXPECT_EQ(fileMode(*chooser.path), 0600);
  const auto opened = EnvVaultPortable::open(testenv::readFile(*chooser.path), "pass phrase");
  ASSERT_TRUE(std::holds_alternative<EnvVault>(opened));
  EXPECT_EQ(std::get<EnvVault>(opened).toJson(), vault.toJson()) << "the whole vault, global flag and switched-off variable included";
}

// In both forms a link planted at the chosen path is replaced by the export; the file it names
// keeps its bytes.
TEST_F(VaultSheetsTest, ExportReplacesALinkAtTheTargetInBothForms) {
  EnvVaultStore store;
  const EnvVault vault = makeVault(store, false);
  const QString victim = testenv::home() + "/victim.txt";
  ASSERT_TRUE(testenv::writeFile(victim, "keep me"));
  for (const auto modo : {EnvExportSheet::Modo::cifrado, EnvExportSheet::Modo::claro}) {
    const bool plain = modo == EnvExportSheet::Modo::claro;
    SCOPED_TRACE(plain ? "plain" : "sealed");
    chooser.path = testenv::home() + (plain ? "/linked.env" : "/linked.zbvault");
    ASSERT_TRUE(QFile::link(victim, *chooser.path));
    EnvExportSheet sheet(vault, unlock, chooser);
    sheet.setModo(modo);
    sheet.passphraseField()->setText("p");
    sheet.confirmationField()->setText("p");
    QTest::mouseClick(sheet.exportButton(), Qt::LeftButton);
    ASSERT_TRUE(waitIdle(sheet));
    EXPECT_FALSE(QFileInfo(*chooser.path).isSymLink()) << sheet.errorLabel()->text().toStdString();
    EXPECT_EQ(fileMode(*chooser.path), 0600);
    EXPECT_EQ(testenv::readFile(victim), QByteArray("keep me"));
  }
}

TEST_F(VaultSheetsTest, PlainExportAsksOnceAndWritesEnabledVariables) {
  EnvVaultStore store;
  const EnvVault vault = makeVault(store, false);
  chooser.path = testenv::home() + "/out.env";
  {
    auth.answer = false;
    EnvExportSheet sheet(vault, unlock, chooser);
    sheet.setModo(EnvExportSheet::Modo::claro);
    QTest::mouseClick(sheet.exportButton(), Qt::LeftButton);
    EXPECT_EQ(sheet.errorLabel()->text(), "Authentication was cancelled.");
    EXPECT_EQ(chooser.asked, 0) << "no chooser before authentication";
  }
  auth.answer = true;
  for (int round = 0; round < 2; ++round) {
    EnvExportSheet sheet(vault, unlock, chooser);
    sheet.setModo(EnvExportSheet::Modo::claro);
    QTest::mouseClick(sheet.exportButton(), Qt::LeftButton);
    ASSERT_TRUE(waitIdle(sheet));
  }
  EXPECT_EQ(auth.prompts, 2) << "the second export falls inside the unlock window";
  EXPECT_EQ(chooser.proposed, vault.id + ".env");
  EXPECT_EQ(testenv::readFile(*chooser.path), "# Team keys\nAPI_TOKEN=\"it's \\`touch pwned\\` \\$HOME\"\n");
  EXPECT_EQ(fileMode(*chooser.path), 0600);
}

TEST_F(VaultSheetsTest, ExportFailuresAndCancelledChooser) {
  EnvVaultStore store;
  EnvExportSheet sheet(makeVault(store, false), unlock, chooser);
  sheet.passphraseField()->setText("p");
  sheet.confirmationField()->setText("p");
  chooser.path = std::nullopt;
  QTest::mouseClick(sheet.exportButton(), Qt::LeftButton);
  ASSERT_TRUE(waitIdle(sheet));
  EXPECT_FALSE(sheet.errorLabel()->isVisibleTo(&sheet)) << "a cancelled chooser says nothing";
  chooser.path = testenv::home() + "/missing-folder/out.zbvault";
  QTest::mouseClick(sheet.exportButton(), Qt::LeftButton);
  ASSERT_TRUE(waitIdle(sheet));
  EXPECT_EQ(sheet.errorLabel()->text(), localized("Vault Export Failed"));
  EXPECT_FALSE(QFile::exists(*chooser.path));
}

// Run as nobody by ExportIntoAFolderClosedToTheProcessFails.
TEST_F(VaultSheetsTest, ExportProbeIntoAClosedFolder) {
  const QByteArray folder = qgetenv("AMBREL_VAULT_EXPORT_PROBE");
  if (folder.isEmpty()) GTEST_SKIP() << "started by ExportIntoAFolderClosedToTheProcessFails";
  exportBothFormsInto(QFile::decodeName(folder));
}

TEST_F(VaultSheetsTest, ExportIntoAFolderClosedToTheProcessFails) {
  QByteArray base = QFile::encodeName(QDir::tempPath() + "/ambrel-export-XXXXXX");
  ASSERT_NE(::mkdtemp(base.data()), nullptr);
  const QString folder = QFile::decodeName(base) + "/closed";
  auto cleanup = qScopeGuard([&] { QDir(QFile::decodeName(base)).removeRecursively(); });
  ASSERT_TRUE(QDir().mkpath(folder));
  ::chmod(base.constData(), 0755);
  if (::geteuid() != 0) {
    ::chmod(QFile::encodeName(folder).constData(), 0500);
    exportBothFormsInto(folder);
  } else {
    ::chmod(QFile::encodeName(folder).constData(), 0700);  // root's own: closed to nobody
    const auto run = testenv::runAsNobody("VaultSheetsTest.ExportProbeIntoAClosedFolder", {{"AMBREL_VAULT_EXPORT_PROBE", folder}});
    if (!run || !run->out.contains("ExportProbeIntoAClosedFolder"))
      GTEST_SKIP() << "the unprivileged user cannot run this test program: "
                   << (run ? run->err.right(300).toStdString() : std::string("no setpriv"));
    EXPECT_TRUE(run->passed()) << run->out.right(2000).toStdString();
  }
  EXPECT_TRUE(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty())
      << "no file, not even a temporary one, is left";
}

QByteArray exported(const EnvVault& vault, const QString& passphrase) {
  return std::get<QByteArray>(EnvVaultPortable::exportVault(vault, passphrase));
}

TEST_F(VaultSheetsTest, OpenImportsAsOwnNonGlobalVaultUnderFreeIds) {
  EnvVault original;
  QByteArray file;
  {
    EnvVaultStore source;
    original = makeVault(source, true);
    file = exported(original, "pw");
  }
  QFile::remove(path);
  EnvVaultCrypto::setKeyOverride(QByteArray(32, '\x07'));  // another machine's master key
  EnvVaultStore store;
  QStringList toasts;
  QObject::connect(&Toaster::shared(), &Toaster::presented, &store, [&](const QString& m) { toasts << m; });
  QList<EnvVault> imported;
  for (int round = 0; round < 2; ++round) {
    auto* sheet = new EnvVaultOpenSheet(store, "team.zbvault", file, [&](const EnvVault& v) { imported << v; });
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->setAttribute(Qt::WA_DeleteOnClose);
  QPointer<EnvVaultOpenSheet> alive(sheet);
    sheet->show();
    EXPECT_FALSE(sheet->openButton()->isEnabled());
    QTest::keyClick(sheet->passphraseField(), Qt::Key_Return);
    EXPECT_FALSE(sheet->isBusy()) << "Return in the empty field does nothing";
    sheet->passphraseField()->setText("wrong");
    QTest::keyClick(sheet->passphraseField(), Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !sheet->isBusy(); }, 120000));
    EXPECT_EQ(sheet->errorLabel()->text(), localized("Vault Open Wrong Passphrase"));
    sheet->passphraseField()->setText("pw");
    QTest::mouseClick(sheet->openButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !alive; }, 120000)) << "the sheet closes after an import";
  }
  ASSERT_EQ(imported.size(), 2);
  EXPECT_EQ(imported[0].id, original.id);
  EXPECT_NE(imported[1].id, original.id) << "a clashing id gets a fresh one";
  for (const EnvVault& v : imported) {
    EXPECT_FALSE(v.isGlobal);
    EXPECT_EQ(v.vars, original.vars);
    EXPECT_EQ(store.vault(v.id)->isGlobal, false);
  }
  const QString expected = printfFormat(localized("Vault Imported"), {imported[0].name});
  EXPECT_TRUE(QTest::qWaitFor([&] { return toasts.contains(expected); }, 60000)) << toasts.join(" | ").toStdString();
}

TEST_F(VaultSheetsTest, OpenRefusesWhatIsNotAVault) {
  EnvVaultStore store;
  const QList<QByteArray> files = {"A=1\n", R"({"name":"x"})", EnvVaultCrypto::encodeEnvelope(QByteArray(40, 'x')),
                                   R"({"v":1,"kdf":"PBKDF2-HMAC-SHA256","rounds":"600000","salt":"AAAA","box":"AAAA"})"};
  for (const QByteArray& file : files) {
    EnvVaultOpenSheet sheet(store, "x", file, nullptr);
    sheet.passphraseField()->setText("pw");
    QTest::mouseClick(sheet.openButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !sheet.isBusy(); }, 60000));
    EXPECT_EQ(sheet.errorLabel()->text(), localized("Vault Open Not A Vault")) << file.toStdString();
  }
  EXPECT_TRUE(store.vaults().isEmpty());
}

QStringList keysOf(const EnvVault& vault) {
  QStringList keys;
  for (const EnvVar& var : vault.vars) keys << var.key;
  return keys;
}

// A shared file that brings LD_PRELOAD, BASH_ENV and a key with no name: the passphrase opens it
// into the names it brings, the two marked and unticked and the nameless key refused, and nothing
// joins the store before the user says so. Importing as offered brings the plain variable only;
// ticking LD_PRELOAD asks first, and only "Import Anyway" brings it.
TEST_F(VaultSheetsTest, OpenShowsTheNamesASharedFileBringsAndAsksBeforeImportingAMarkedOne) {
  const QByteArray file = PlantedVaultFile::bytes(PlantedVaultFile::sharedVault(), "pw");
  ASSERT_FALSE(file.isEmpty());
  const struct {
    const char* name;
    bool tickPreload;
    std::optional<bool> answer;  // the question's answer; none: no question is asked
    QStringList stored;          // the keys of the imported vault; empty: nothing imported
  } cases[] = {
      {"as offered", false, std::nullopt, {"API_KEY"}},
      {"LD_PRELOAD ticked, the question cancelled", true, false, {}},
      {"LD_PRELOAD ticked, imported anyway", true, true, {"API_KEY", "LD_PRELOAD"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QFile::remove(path);  // each case starts from an empty store
    EnvVaultStore store;
    QList<EnvVault> imported;
    auto* sheet = new EnvVaultOpenSheet(store, "shared.zbvault", file, [&](const EnvVault& v) { imported << v; });
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    QPointer<EnvVaultOpenSheet> alive(sheet);
    const auto closeSheet = qScopeGuard([&] { delete alive.data(); });
    sheet->show();
    sheet->passphraseField()->setText("pw");
    QTest::mouseClick(sheet->openButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !alive || alive->review()->isVisible(); }, 60000));
    ASSERT_TRUE(alive) << "the sheet imported at once instead of showing the names";
    EXPECT_TRUE(store.vaults().isEmpty()) << "nothing before the user chooses";
    EXPECT_FALSE(sheet->passphraseField()->isVisible());
    const EnvImportRows::Preview& preview = sheet->reviewModel()->preview();
    ASSERT_EQ(preview.prontas.size(), 3);
    for (const EnvImportRows::Ready& row : preview.prontas)
      EXPECT_EQ(row.altersLaunch && !row.ticked, row.key != "API_KEY") << row.key.toStdString();
    ASSERT_EQ(preview.recusadas.size(), 1);
    EXPECT_EQ(preview.recusadas[0].reason, EnvDotenvParser::Failure::Case::invalidName);
    EXPECT_EQ(preview.recusadas[0].raw, "=") << "the key shown, never the value";
    EXPECT_TRUE(sheet->review()->launchWarning()->isVisible());
    EXPECT_TRUE(sheet->review()->launchWarning()->text().contains("LD_PRELOAD"));
    EXPECT_TRUE(sheet->review()->launchWarning()->text().contains("BASH_ENV"));
    EXPECT_EQ(sheet->openButton()->text(), localizedFormat("Vault Import Button", {"1"}));

    if (c.tickPreload) sheet->reviewModel()->setTicked(preview.prontas[1].record, true);
    QTest::mouseClick(sheet->openButton(), Qt::LeftButton);
    QPointer<ConfirmationSheet> question = sheet->launchQuestion();
    ASSERT_EQ(question != nullptr, c.answer.has_value());
    if (question) {
      EXPECT_TRUE(question->informativeText().contains("LD_PRELOAD"));
      EXPECT_FALSE(question->informativeText().contains("BASH_ENV")) << "only the ticked marked names";
      EXPECT_TRUE(store.vaults().isEmpty()) << "nothing before the answer";
      for (QPushButton* button : question->buttons())
        if ((question->buttonRole(button) == ConfirmationSheet::Role::destructive) == *c.answer) {
          QTest::mouseClick(button, Qt::LeftButton);
          break;
        }
      ASSERT_TRUE(QTest::qWaitFor([&] { return !question; }, 10000));
    }
    if (c.stored.isEmpty()) {
      EXPECT_TRUE(alive) << "the sheet stays for another choice";
      EXPECT_TRUE(store.vaults().isEmpty());
      EXPECT_TRUE(imported.isEmpty());
      continue;
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return !alive; }, 10000)) << "the sheet closes after an import";
    ASSERT_EQ(imported.size(), 1);
    EXPECT_EQ(keysOf(imported[0]), c.stored);
    EXPECT_FALSE(imported[0].isGlobal);
    ASSERT_EQ(store.vaults().size(), 1);
    EXPECT_EQ(keysOf(store.vaults()[0]), c.stored);
  }
}

// A file that asks for the most rounds allowed: the sheet is busy, the main thread keeps
// ticking, and Cancel drops the result.
TEST_F(VaultSheetsTest, SlowDerivationStaysOffTheMainThreadAndCancelImportsNothing) {
  EnvVaultStore store;
  const EnvVault vault = makeVault(store, false);
  const QByteArray salt(32, 's');
  const auto key = EnvVaultPortable::derive("pw", salt, 1);
  const QByteArray box = *EnvVaultCrypto::seal(vault.toJson(), std::get<QByteArray>(key));
  const QByteArray file = R"({"v":1,"kdf":"PBKDF2-HMAC-SHA256","rounds":10000000,"salt":")" + salt.toBase64() +
                          R"(","box":")" + box.toBase64() + R"("})";
  const qsizetype before = store.vaults().size();
  const qint64 reference = longestTickGapOver(1000);
  bool called = false;
  auto* sheet = new EnvVaultOpenSheet(store, "slow.zbvault", file, [&](const EnvVault&) { called = true; });
  sheet->setAttribute(Qt::WA_DeleteOnClose);
  QPointer<EnvVaultOpenSheet> alive(sheet);
  sheet->show();
  sheet->passphraseField()->setText("pw");
  QTest::mouseClick(sheet->openButton(), Qt::LeftButton);
  EXPECT_TRUE(sheet->isBusy());
  EXPECT_FALSE(sheet->passphraseField()->isEnabled());

  const qint64 during = longestTickGapOver(1000);
  EXPECT_LT(during, 100 + reference) << "idle reference " << reference << " ms";
  QTest::mouseClick(sheet->cancelButton(), Qt::LeftButton);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !alive; }, 10000));
  ASSERT_TRUE(QTest::qWaitFor([] { return BackgroundCall::running.load() == 0; }, 300000));
  QTest::qWait(50);
  EXPECT_FALSE(called);
  EXPECT_EQ(store.vaults().size(), before);
}


// The question before a vault goes: the app's sheet over the vault window, Delete answers yes,
// Return (on the default Cancel) and Escape answer no, each once.
TEST(VaultDeleteQuestion, IsASheetWhereOnlyDeleteAnswersYes) {
  QWidget window;
  window.resize(400, 300);
  window.show();
  struct Case {
    Qt::Key key;  // Qt::Key_unknown: the Delete button is clicked
    bool deletes;
  };
  for (const Case c : {Case{Qt::Key_unknown, true}, Case{Qt::Key_Return, false}, Case{Qt::Key_Escape, false}}) {
    SCOPED_TRACE(c.key);
    QList<bool> answers;
    DialogVaultDeleteConfirmer().confirm(&window, QStringLiteral("Work"), [&](bool yes) { answers << yes; });
    QPointer<ConfirmationSheet> box = window.findChild<ConfirmationSheet*>(QStringLiteral("vaultDeleteConfirmation"));
    ASSERT_TRUE(box);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(box));
    EXPECT_EQ(box->windowModality(), Qt::WindowModal);
    EXPECT_EQ(box->text(), localized(QStringLiteral("Vault Delete Confirm Title")));
    EXPECT_TRUE(box->informativeText().contains(QStringLiteral("Work")));
    EXPECT_EQ(box->buttonRole(box->defaultButton()), ConfirmationSheet::Role::reject);
    if (c.key == Qt::Key_unknown) {
      for (QPushButton* button : box->buttons())
        if (button->text() == localized(QStringLiteral("Vault Delete"))) button->click();
    } else {
      QTest::keyClick(box, c.key);
    }
    EXPECT_EQ(answers, QList<bool>{c.deletes});
    EXPECT_TRUE(testenv::waitUntil([&] { return !box; }));
  }
}

}  // namespace

