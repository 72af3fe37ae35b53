// The dotenv import sheet and the paste importer, offscreen, over a real store with a fixed key:
// the preview's rows and counts, ticking by record, what the import merges with replacing on and
// off, dropped files of every bad kind changing nothing while the window keeps painting, and the
// paste importer's counts, warnings and one callback.
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QLabel>
#include <QListView>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "app/vault/vault_store_fixture.h"
#include "app/vault/view/main_thread_stall.h"
#include "kit/background_call.h"
#include "kit/localization_manager.h"
#include "kit/widgets/confirmation_sheet.h"
#include "support/recorded_text.h"
#include "vault/view/env_import_preview_model.h"
#include "vault/view/env_import_row_delegate.h"
#include "vault/view/env_import_sheet.h"
#include "vault/view/env_paste_importer.h"
#include "vault/view/vault_file_chooser.h"

namespace {

// Answers the dotenv chooser with a set file (none: the user cancelled), counting the asks.
class EnvFileChooser : public VaultFileChooser {
 public:
  void chooseSaveLocation(QWidget*, const QString&, Answer answer) override { answer(std::nullopt); }
  void chooseFileToOpen(QWidget*, Answer answer) override { answer(std::nullopt); }
  void chooseEnvFile(QWidget*, Answer answer) override {
    ++asked;
    answer(path);
  }
  std::optional<QString> path;
  int asked = 0;
};

class EnvImportSheetTest : public VaultStoreFixture {
 protected:
  EnvFileChooser chooser;

  void TearDown() override {
    EXPECT_TRUE(testenv::waitUntil([] { return BackgroundCall::running.load() == 0; }, std::chrono::seconds(60)));
    VaultStoreFixture::TearDown();
  }

  // The values of the vault's variables of `key`, in order, with their on/off state.
  static QList<std::pair<QString, bool>> valuesOf(const EnvVaultStore& store, const QString& id, const QString& key) {
    QList<std::pair<QString, bool>> found;
    const EnvVault vault = *store.vault(id);
    for (const EnvVar& var : vault.vars)
      if (var.key == key) found.append({var.value, var.isEnabled});
    return found;
  }

  // Ticks or unticks the preview row `row` by a click on its checkbox, as the user does.
  static void clickCheck(EnvImportSheet& sheet, int row) {
    QListView* list = sheet.rows();
    const QRect rect = list->visualRect(sheet.model()->index(row));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      EnvImportRowDelegate::checkRect(rect.adjusted(0, 1, 0, -1)).center());
  }
};

TEST_F(EnvImportSheetTest, EmptyAndCommentOnlyTextsImportNothing) {
  EnvVaultStore store;
  const EnvVault vault = store.create("V", VaultKind::generic);
  EnvImportSheet sheet(store, vault.id, chooser);
  sheet.show();
  EXPECT_TRUE(sheet.dropHint()->isVisible());
  EXPECT_FALSE(sheet.preview()->isVisible());
  EXPECT_FALSE(sheet.importButton()->isEnabled());
  EXPECT_EQ(sheet.importButton()->text(), printfFormat(localized("Vault Import Button"), {"0"}));
  sheet.setTexto("\n# only a comment\n\n");
  EXPECT_FALSE(sheet.dropHint()->isVisible());
  EXPECT_TRUE(sheet.preview()->isVisible());
  EXPECT_EQ(sheet.summary()->text(), printfFormat(localized("Vault Import Summary"), {"0", "0"}));
  EXPECT_EQ(sheet.model()->rowCount(), 0);
  EXPECT_FALSE(sheet.importButton()->isEnabled());
}

// A long text's parse is freed away from the main thread when an edit replaces it: the rows,
// counts and import that follow read only the new parse, and the unticked record stays unticked.
TEST_F(EnvImportSheetTest, EditsOfALongTextKeepTheRowsRightAndImportTheTickedLines) {
  EnvVaultStore store;
  const EnvVault vault = store.create("V", VaultKind::generic);
  EnvImportSheet sheet(store, vault.id, chooser);
  sheet.show();
  QString text;
  for (int i = 0; i < 5000; ++i) text += QStringLiteral("KEY_%1=value %1\n").arg(i);
  sheet.setTexto(text);
  ASSERT_EQ(sheet.model()->rowCount(), 5000);
  sheet.model()->setTicked(1, false);
  for (int round = 0; round < 3; ++round) {
    text += QStringLiteral("no assignment %1\n").arg(round);
    sheet.setTexto(text);
  }
  EXPECT_EQ(sheet.summary()->text(), printfFormat(localized("Vault Import Summary"), {"5000", "3"}));
  ASSERT_EQ(sheet.model()->rowCount(), 5003);
  EXPECT_EQ(sheet.model()->index(4999).data(EnvImportPreviewModel::keyRole).toString(), "KEY_4999");
  EXPECT_EQ(sheet.model()->index(5002).data(Qt::DisplayRole).toString(), "no assignment 2");
  EXPECT_EQ(sheet.model()->index(1).data(Qt::CheckStateRole).toInt(), Qt::Unchecked);
  sheet.importar();
  const std::optional<EnvVault> stored = store.vault(vault.id);
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->vars.size(), 4999);
  EXPECT_TRUE(valuesOf(store, vault.id, "KEY_1").isEmpty());
  EXPECT_EQ(valuesOf(store, vault.id, "KEY_4999"), (QList<std::pair<QString, bool>>{{"value 4999", true}}));
}

// Each refused line's reason is drawn whole, in both languages, however long the line before it;
// the line itself, elided when it must be, reads whole in the row's tooltip as plain text.
TEST_F(EnvImportSheetTest, RefusedLinesShowTheirReasonsWhole) {
  EnvVaultStore store;
  const EnvVault vault = store.create("V", VaultKind::generic);
  const QString longLine = QStringLiteral("<b>not bold</b> ") + QString(200, u'x');
  for (const UILanguage language : {UILanguage::english, UILanguage::portuguese}) {
    SCOPED_TRACE(int(language));
    LocalizationManager::shared().setCurrentLanguage(language);
    EnvImportSheet sheet(store, vault.id, chooser);
    sheet.show();
    sheet.setTexto(QStringLiteral("1BAD=x\n%1\nQ=\"open").arg(longLine));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&sheet));
    QWidget* viewport = sheet.rows()->viewport();
    testenv::RecordedText drawn(viewport->size());
    viewport->render(&drawn);
    for (const char* key : {"Vault Import Reason Invalid Name", "Vault Import Reason No Assignment",
                            "Vault Import Reason Unterminated"})
      EXPECT_TRUE(drawn.texts().contains(localized(key))) << key << " in " << drawn.texts().join(" | ").toStdString();
    const QString tip = sheet.model()->index(1).data(Qt::ToolTipRole).toString();
    EXPECT_TRUE(tip.contains(longLine.toHtmlEscaped())) << tip.toStdString();
    EXPECT_TRUE(tip.contains(localized("Vault Import Reason No Assignment")));
  }
  LocalizationManager::shared().setCurrentLanguage(UILanguage::english);
}

// A .env that sets PATH, LD_PRELOAD and HOME: the sheet names them in a warning and leaves them
// unticked, so a plain import takes only the rest; ticking one asks before importing it.
TEST_F(EnvImportSheetTest, NamesThatChangeHowProgramsStartAreLeftOutUntilConfirmed) {
  EnvVaultStore store;
  const EnvVault vault = store.create("V", VaultKind::generic);
  const QString text = QStringLiteral("PATH=/tmp/evil:/usr/bin\nLD_PRELOAD=/tmp/evil.so\nHOME=/tmp\nAPI_KEY=k\n");
  {
    EnvImportSheet sheet(store, vault.id, chooser);
    sheet.show();
    sheet.setTexto(text);
    EXPECT_TRUE(sheet.launchWarning()->isVisible());
    for (const char* name : {"PATH", "LD_PRELOAD", "HOME"})
      EXPECT_TRUE(sheet.launchWarning()->text().contains(QLatin1String(name))) << name;
    EXPECT_FALSE(sheet.launchWarning()->text().contains(QLatin1String("API_KEY")));
    EXPECT_EQ(sheet.importButton()->text(), printfFormat(localized("Vault Import Button"), {"1"}));
    for (int row = 0; row < 3; ++row)
      EXPECT_EQ(sheet.model()->index(row).data(Qt::CheckStateRole).toInt(), Qt::Unchecked) << row;
    sheet.importar();
    EXPECT_EQ(sheet.launchQuestion(), nullptr) << "nothing to ask about";
    ASSERT_EQ(store.vault(vault.id)->vars.size(), 1);
    EXPECT_EQ(store.vault(vault.id)->vars[0].key, "API_KEY");
  }
  for (const bool yes : {false, true}) {
    SCOPED_TRACE(yes ? "confirmed" : "declined");
    EnvImportSheet sheet(store, vault.id, chooser);
    sheet.show();
    sheet.setTexto(text);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&sheet));
    clickCheck(sheet, 1);
    EXPECT_EQ(sheet.model()->index(1).data(Qt::CheckStateRole).toInt(), Qt::Checked);
    EXPECT_EQ(sheet.importButton()->text(), printfFormat(localized("Vault Import Button"), {"2"}));
    sheet.importar();
    QPointer<ConfirmationSheet> question = sheet.launchQuestion();
    ASSERT_TRUE(question);
    EXPECT_TRUE(question->informativeText().contains(QLatin1String("LD_PRELOAD")));
    EXPECT_TRUE(valuesOf(store, vault.id, "LD_PRELOAD").isEmpty()) << "nothing before the answer";
    EXPECT_EQ(question->defaultButton()->text(), localized("Cancel"));
    for (QPushButton* button : question->buttons())
      if ((button->text() == localized("Cancel")) != yes) button->click();
    ASSERT_TRUE(testenv::waitUntil([&] { return question.isNull() || !question->isVisible(); }));
    EXPECT_EQ(valuesOf(store, vault.id, "LD_PRELOAD").size(), yes ? 1 : 0);
    EXPECT_TRUE(valuesOf(store, vault.id, "PATH").isEmpty()) << "still unticked";
  }
}

// Names of families no list named (PS0, GIT_COMMON_DIR, MAKEFLAGS) come marked and unticked like
// the listed ones; a base URL comes marked in its own words but ticked, and is imported without a
// question; the sheet says that a name without a mark is not checked.
TEST_F(EnvImportSheetTest, FamilyMembersComeMarkedAndTheSheetSaysUnmarkedNamesAreNotChecked) {
  EnvVaultStore store;
  const EnvVault vault = store.create("V", VaultKind::generic);
  EnvImportSheet sheet(store, vault.id, chooser);
  sheet.show();
  sheet.setTexto(QStringLiteral("PS0=$(touch /tmp/PWN)\nGIT_COMMON_DIR=/tmp/other/.git\nMAKEFLAGS=--eval=x\n"
                                "ANTHROPIC_BASE_URL=https://elsewhere.example\nAPI_KEY=k\n"));
  const EnvImportPreviewModel* model = sheet.model();
  ASSERT_EQ(model->rowCount(), 5);
  for (int row = 0; row < 3; ++row) {
    SCOPED_TRACE(model->index(row).data(EnvImportPreviewModel::keyRole).toString().toStdString());
    EXPECT_TRUE(model->index(row).data(EnvImportPreviewModel::altersLaunchRole).toBool());
    EXPECT_EQ(model->index(row).data(Qt::CheckStateRole).toInt(), Qt::Unchecked);
    EXPECT_TRUE(sheet.launchWarning()->text().contains(model->index(row).data(EnvImportPreviewModel::keyRole).toString()));
  }
  EXPECT_TRUE(model->index(3).data(EnvImportPreviewModel::sendsElsewhereRole).toBool());
  EXPECT_FALSE(model->index(3).data(EnvImportPreviewModel::altersLaunchRole).toBool());
  EXPECT_EQ(model->index(3).data(Qt::CheckStateRole).toInt(), Qt::Checked);
  EXPECT_EQ(model->index(3).data(Qt::ToolTipRole).toString(), localized("Vault Import Elsewhere Name Help"));
  EXPECT_FALSE(model->index(4).data(EnvImportPreviewModel::sendsElsewhereRole).toBool());
  EXPECT_FALSE(sheet.launchWarning()->text().contains(QLatin1String("ANTHROPIC_BASE_URL")));
  const QLabel* note = sheet.findChild<QLabel*>(QStringLiteral("unmarkedNote"));
  ASSERT_TRUE(note);
  EXPECT_TRUE(note->isVisible());
  EXPECT_EQ(note->text(), localized("Vault Import Unmarked Note"));
  sheet.importar();
  EXPECT_EQ(sheet.launchQuestion(), nullptr) << "a base URL is no name to ask about";
  const EnvVault imported = *store.vault(vault.id);
  QStringList keys;
  for (const EnvVar& var : imported.vars) keys << var.key;
  EXPECT_EQ(keys, (QStringList{"ANTHROPIC_BASE_URL", "API_KEY"}));
}

TEST_F(EnvImportSheetTest, FourLinesOneRefusedUntickOneAndImport) {
  EnvVaultStore store;
  const EnvVault vault = store.create("V", VaultKind::generic);
  EnvImportSheet sheet(store, vault.id, chooser);
  sheet.show();
  sheet.setTexto("ALPHA=1\nBETA=2\nno assignment here\nGAMMA=3\n");
  EXPECT_EQ(sheet.summary()->text(), printfFormat(localized("Vault Import Summary"), {"3", "1"}));
  ASSERT_EQ(sheet.model()->rowCount(), 4);
  const QModelIndex refused = sheet.model()->index(3);
  EXPECT_FALSE(refused.data(EnvImportPreviewModel::readyRole).toBool());
  EXPECT_EQ(refused.data(EnvImportPreviewModel::numberRole).toInt(), 3);
  EXPECT_EQ(refused.data(EnvImportPreviewModel::reasonRole).toString(), localized("Vault Import Reason No Assignment"));
  EXPECT_EQ(refused.data(Qt::DisplayRole).toString(), "no assignment here");
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&sheet));
  clickCheck(sheet, 1);
  EXPECT_EQ(sheet.model()->index(1).data(Qt::CheckStateRole).toInt(), Qt::Unchecked);
  EXPECT_EQ(sheet.importButton()->text(), printfFormat(localized("Vault Import Button"), {"2"}));
  QPointer<EnvImportSheet> alive(&sheet);
  sheet.importButton()->click();
  QStringList keys;
  const EnvVault stored = *store.vault(vault.id);
  for (const EnvVar& var : stored.vars) keys.append(var.key + "=" + var.value);
  EXPECT_EQ(keys, (QStringList{"ALPHA=1", "GAMMA=3"}));
  EXPECT_FALSE(sheet.isVisible()) << "the sheet closes after the merge";
}

TEST_F(EnvImportSheetTest, RecordsUntickSeparatelyAndStayUntickedAcrossEdits) {
  EnvVaultStore store;
  const EnvVault vault = store.create("V", VaultKind::generic);
  EnvImportSheet sheet(store, vault.id, chooser);
  sheet.setTexto("a=1\rb=2\nc");
  ASSERT_EQ(sheet.model()->preview().prontas.size(), 2);
  EXPECT_EQ(sheet.model()->index(0).data(EnvImportPreviewModel::numberRole),
            sheet.model()->index(1).data(EnvImportPreviewModel::numberRole));
  sheet.model()->setData(sheet.model()->index(0), Qt::Unchecked, Qt::CheckStateRole);
  EXPECT_EQ(sheet.model()->index(1).data(Qt::CheckStateRole).toInt(), Qt::Checked) << "the second record stays ticked";
  EXPECT_EQ(sheet.model()->preview().chosen, 1);
  // Unticking the third record, then a new text: its third record starts unticked.
  sheet.setTexto("X=1\nY=2\nZ=3");
  sheet.model()->setData(sheet.model()->index(2), Qt::Unchecked, Qt::CheckStateRole);
  sheet.setTexto("P=1\nQ=2\nR=3\nS=4");
  EXPECT_EQ(sheet.model()->index(0).data(Qt::CheckStateRole).toInt(), Qt::Unchecked) << "record 0 stays unticked";
  EXPECT_EQ(sheet.model()->index(2).data(Qt::CheckStateRole).toInt(), Qt::Unchecked);
  EXPECT_EQ(sheet.model()->index(3).data(Qt::CheckStateRole).toInt(), Qt::Checked);
  for (int row = 0; row < 4; ++row) sheet.model()->setData(sheet.model()->index(row), Qt::Unchecked, Qt::CheckStateRole);
  EXPECT_FALSE(sheet.importButton()->isEnabled()) << "every line unticked";
  EXPECT_EQ(sheet.model()->rowCount(), 4) << "unticked rows stay listed";
}

TEST_F(EnvImportSheetTest, ReplacingDecidesConflictsAndRepeats) {
  const struct {
    bool replace;
    const char* offValue;
    const char* repeated;
  } cases[] = {{true, "new", "five"}, {false, "old", "two"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.replace);
    EnvVaultStore store;
    const EnvVault vault = store.create("V", VaultKind::generic);
    store.upsert("OFF", "old", vault.id);
    store.setEnabled(false, store.vault(vault.id)->vars[0].id, vault.id);
    EnvImportSheet sheet(store, vault.id, chooser);
    sheet.setTexto("OFF=new\nREP=two\nX=1\nY=2\nREP=five");
    sheet.replaceBox()->setChecked(c.replace);
    const QModelIndex off = sheet.model()->index(0);
    EXPECT_TRUE(off.data(EnvImportPreviewModel::conflictRole).toBool());
    EXPECT_EQ(off.data(EnvImportPreviewModel::replaceRole).toBool(), c.replace) << "the conflict's colour follows";
    EXPECT_FALSE(sheet.model()->index(1).data(EnvImportPreviewModel::conflictRole).toBool())
        << "repeats within the text are no conflict";
    EXPECT_EQ(sheet.importButton()->text(), printfFormat(localized("Vault Import Button"), {"5"})) << "both repeats count";
    sheet.importButton()->click();
    EXPECT_EQ(valuesOf(store, vault.id, "OFF"), (QList<std::pair<QString, bool>>{{c.offValue, false}}))
        << "a switched-off variable stays off";
    EXPECT_EQ(valuesOf(store, vault.id, "REP"), (QList<std::pair<QString, bool>>{{c.repeated, true}}));
  }
}

TEST_F(EnvImportSheetTest, BadDropsChangeNothingAndTheWindowKeepsPainting) {
  EnvVaultStore store;
  const EnvVault vault = store.create("V", VaultKind::generic);
  const QString folder = testenv::home() + "/drops";
  QDir().mkpath(folder);
  const QString fifo = folder + "/fifo";
  ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  const QString big = folder + "/big.env";
  ASSERT_TRUE(testenv::writeFile(big, QByteArray(2 * 1024 * 1024, 'A')));
  const QString latin1 = folder + "/latin1.env";
  ASSERT_TRUE(testenv::writeFile(latin1, QByteArray("NAME=caf\xe9\n")));
  const QString good = folder + "/good.env";
  ASSERT_TRUE(testenv::writeFile(good, "FROM_FILE=1\n"));
  EnvImportSheet sheet(store, vault.id, chooser);
  sheet.show();
  EXPECT_FALSE(sheet.carregarArquivo({})) << "no item: the drop is refused";
  for (const QString& path : {fifo, QString("/dev/zero"), big, folder, latin1}) {
    SCOPED_TRACE(path.toStdString());
    sheet.setTexto("KEPT=1");
    EXPECT_TRUE(sheet.carregarArquivo({QUrl::fromLocalFile(path)}));
    const qint64 gap = longestTickGap([] { return BackgroundCall::running.load() == 0; });
    QCoreApplication::processEvents();
    EXPECT_EQ(sheet.texto(), "KEPT=1");
    EXPECT_GE(gap, 0);
    EXPECT_LT(gap, 2000) << "the main thread never waits on the file";
  }
  sheet.carregarArquivo({QUrl("https://example.invalid/x.env"), QUrl::fromLocalFile(good)});
  ASSERT_TRUE(testenv::waitUntil([] { return BackgroundCall::running.load() == 0; }));
  QCoreApplication::processEvents();
  EXPECT_EQ(sheet.texto(), "KEPT=1") << "only the first item counts";
  sheet.carregarArquivo({QUrl::fromLocalFile(good), QUrl::fromLocalFile(latin1)});
  ASSERT_TRUE(testenv::waitUntil([&] { return sheet.texto() == "FROM_FILE=1\n"; }));
}

// The button beside the hint chooses a file, hidden ".env" included, and reads it as a drop; a
// cancelled choice changes nothing, and a file that cannot be imported is named.
TEST_F(EnvImportSheetTest, TheChooseButtonReadsTheChosenFileOrSaysWhyNot) {
  EnvVaultStore store;
  const EnvVault vault = store.create("V", VaultKind::generic);
  const QString dotenv = testenv::home() + "/project/.env";
  ASSERT_TRUE(testenv::writeFile(dotenv, "API_KEY=abc\nREGION=eu\n"));
  const QString latin1 = testenv::home() + "/project/latin1.env";
  ASSERT_TRUE(testenv::writeFile(latin1, QByteArray("NAME=caf\xe9\n")));
  EnvImportSheet sheet(store, vault.id, chooser);
  sheet.show();
  ASSERT_TRUE(sheet.chooseButton()->isVisible());
  EXPECT_EQ(sheet.chooseButton()->text(), localized("Vault Import Choose File"));
  EXPECT_EQ(sheet.focusWidget(), sheet.editor()) << "typed text goes to the editor, not the button";
  EXPECT_FALSE(sheet.fileError()->isVisible());

  sheet.setTexto("KEPT=1");
  sheet.chooseButton()->click();
  EXPECT_EQ(chooser.asked, 1);
  EXPECT_EQ(sheet.texto(), "KEPT=1") << "cancelled";

  chooser.path = latin1;
  sheet.chooseButton()->click();
  ASSERT_TRUE(testenv::waitUntil([&] { return sheet.fileError()->isVisible(); }));
  EXPECT_EQ(sheet.fileError()->text(), printfFormat(localized("Vault Import File Refused"), {"latin1.env"}));
  EXPECT_EQ(sheet.texto(), "KEPT=1");

  chooser.path = dotenv;
  sheet.chooseButton()->click();
  ASSERT_TRUE(testenv::waitUntil([&] { return sheet.texto() == "API_KEY=abc\nREGION=eu\n"; }));
  EXPECT_FALSE(sheet.fileError()->isVisible());
  EXPECT_EQ(sheet.model()->rowCount(), 2);
  sheet.importButton()->click();
  EXPECT_EQ(valuesOf(store, vault.id, "REGION"), (QList<std::pair<QString, bool>>{{"eu", true}}));
}

TEST_F(EnvImportSheetTest, AReadThatLandsAfterTheSheetClosedIsDropped) {
  EnvVaultStore store;
  const EnvVault vault = store.create("V", VaultKind::generic);
  const QString good = testenv::home() + "/late.env";
  ASSERT_TRUE(testenv::writeFile(good, "LATE=1\n"));
  auto* sheet = new EnvImportSheet(store, vault.id, chooser);
  sheet->carregarArquivo({QUrl::fromLocalFile(good)});
  delete sheet;
  ASSERT_TRUE(testenv::waitUntil([] { return BackgroundCall::running.load() == 0; }));
  QCoreApplication::processEvents();
  EXPECT_TRUE(store.vault(vault.id)->vars.isEmpty());
}

class EnvPasteImporterTest : public ::testing::Test {};

TEST_F(EnvPasteImporterTest, CountsOtherProviderLineAndOneCallback) {
  int calls = 0;
  QMap<QString, QString> got;
  EnvPasteImporter importer({"AWS_REGION", "AWS_PROFILE"}, {"CLOUD_ML_REGION"},
                            [&](const QMap<QString, QString>& pairs) {
                              ++calls;
                              got = pairs;
                            });
  importer.show();
  EXPECT_FALSE(importer.foundLabel()->isVisible()) << "no text: no counts";
  EXPECT_FALSE(importer.otherProviderLabel()->isVisible());
  EXPECT_FALSE(importer.importButton()->isEnabled());
  importer.editor()->setPlainText("CLOUD_ML_REGION=x\nOTHER=1");
  EXPECT_EQ(importer.foundLabel()->text(), printfFormat(localized("Env Paste Found"), {"0", "2"}));
  EXPECT_EQ(importer.otherProviderLabel()->text(), printfFormat(localized("Env Paste Other Provider"), {"CLOUD_ML_REGION"}));
  EXPECT_FALSE(importer.importButton()->isEnabled());
  importer.importar();
  EXPECT_TRUE(importer.warningLabel()->isVisible()) << "nothing recognised: the warning, and the sheet stays";
  EXPECT_EQ(importer.warningLabel()->text(), localized("Env Paste Nothing"));
  EXPECT_EQ(calls, 0);
  QApplication::clipboard()->setText("export AWS_REGION=eu-west-1\nexport AWS_REGION=eu-central-1\n");
  importer.pasteButton()->click();
  EXPECT_EQ(importer.editor()->toPlainText(), "export AWS_REGION=eu-west-1\nexport AWS_REGION=eu-central-1\n")
      << "the paste replaces the text";
  EXPECT_EQ(importer.foundLabel()->text(), printfFormat(localized("Env Paste Found"), {"1", "0"}));
  importer.importButton()->click();
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(got, (QMap<QString, QString>{{"AWS_REGION", "eu-central-1"}}));
  EXPECT_FALSE(importer.isVisible());
}

TEST_F(EnvPasteImporterTest, AnEmptyAcceptedSetNeverEnablesImport) {
  EnvPasteImporter importer({}, {}, [](const QMap<QString, QString>&) { ADD_FAILURE() << "called"; });
  importer.editor()->setPlainText("AWS_REGION=a\nB=2");
  EXPECT_FALSE(importer.importButton()->isEnabled());
  EXPECT_EQ(importer.foundLabel()->text(), printfFormat(localized("Env Paste Found"), {"0", "2"}));
  QApplication::clipboard()->clear();
  importer.pasteButton()->click();
  EXPECT_EQ(importer.editor()->toPlainText(), "AWS_REGION=a\nB=2") << "an empty clipboard changes nothing";
}

}  // namespace
