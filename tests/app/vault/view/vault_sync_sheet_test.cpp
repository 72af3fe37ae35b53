// The sync sheet over a scripted control: the start screen by folder state and the folder row,
// the recovery code and own passphrase screens, the join field, the failure keys of each action,
// the switch-on wait, the connected screen, reveal, turn off and delete behind the owner gate.
#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include "app/vault/view/vault_sync_fakes.h"
#include "kit/localization_manager.h"
#include "kit/paths.h"
#include "kit/theme.h"
#include "kit/widgets/superficie_de_clique.h"
#include "support/test_env.h"
#include "vault/env_vault_unlock.h"
#include "vault/sync/vault_sync_folder.h"
#include "vault/view/campo_de_senha.h"
#include "vault/view/lista_de_requisitos.h"
#include "vault/view/vault_sync_choice_card.h"
#include "vault/view/vault_sync_sheet.h"

namespace {

using Passo = VaultSyncSheet::Passo;
using Kind = VaultSyncControl::Status::Kind;
using EngineFailure = VaultSyncEngine::Failure;
using FolderFailure = VaultSyncFolder::Failure;

class VaultSyncSheetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = testenv::home() + "/Sync";
    // Chosen: the walks below start from a start screen that offers them.
    QDir().mkpath(folder);
    VaultSyncFolder::setConfiguredFolder(folder);
  }
  std::unique_ptr<VaultSyncSheet> open() {
    auto sheet = std::make_unique<VaultSyncSheet>(control, auth, chooser);
    sheet->show();
    return sheet;
  }
  template <typename T = QWidget>
  static T* part(const VaultSyncSheet& sheet, const char* name) {
    return sheet.screen()->findChild<T*>(QLatin1String(name));
  }
  static void click(const VaultSyncSheet& sheet, const char* name) {
    auto* button = part<QAbstractButton>(sheet, name);
    ASSERT_TRUE(button) << name;
    ASSERT_TRUE(button->isEnabled()) << name;
    button->click();
  }
  static void type(const VaultSyncSheet& sheet, const char* field, const QString& text) {
    part<CampoDeSenha>(sheet, field)->setTexto(text);
  }
  // Through the key choice to the own passphrase screen.
  void toOwnPassphrase(const VaultSyncSheet& sheet) {
    click(sheet, "createNew");
    click(sheet, "keyOwn");
  }
  static void confirm(ConfirmationSheet* box) {
    ASSERT_TRUE(box);
    box->findChild<QPushButton*>(QStringLiteral("confirm"))->click();
  }

  ScriptedSyncControl control;
  ScriptedOwnerAuth auth;
  FixedFolderChooser chooser;
  QString folder;
};

TEST_F(VaultSyncSheetTest, StartScreenOffersWhatTheFolderAllows) {
  struct Case {
    bool remote;
    bool createCard;
    bool useEmphasised;
    bool replaceLink;
  };
  for (const Case& c : {Case{false, true, false, false}, Case{true, false, true, true}}) {
    control.remote = c.remote;
    auto sheet = open();
    EXPECT_EQ(part(*sheet, "createNew") != nullptr, c.createCard);
    if (c.createCard) {
      EXPECT_TRUE(part<VaultSyncChoiceCard>(*sheet, "createNew")->destaque());
    }
    EXPECT_EQ(part<VaultSyncChoiceCard>(*sheet, "useExisting")->destaque(), c.useEmphasised);
    EXPECT_EQ(part(*sheet, "replaceExisting") != nullptr, c.replaceLink);
    EXPECT_EQ(part(*sheet, "foundFolder") != nullptr, c.remote);
  }
}

// The header's "Close" and the start screen's replace link are the sheets' plain click surfaces:
// their text in its colour, the row-fill highlight of radius 6, a click anywhere on the padded
// shape.
TEST_F(VaultSyncSheetTest, TheHeadersCloseAndTheReplaceLinkArePlainClickSurfaces) {
  control.remote = true;
  auto sheet = open();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(sheet.get()));
  auto* replace = part<SuperficieDeClique>(*sheet, "replaceExisting");
  ASSERT_NE(replace, nullptr);
  EXPECT_EQ(replace->text(), localized("Vault Sync Replace Existing"));
  EXPECT_EQ(replace->label()->palette().color(QPalette::WindowText), Theme::Colors::deny());
  auto* close = sheet->findChild<SuperficieDeClique*>("closeButton");
  ASSERT_NE(close, nullptr);
  EXPECT_EQ(close->raio(), 6);
  EXPECT_EQ(close->text(), localized("Close"));
  EXPECT_EQ(close->label()->palette().color(QPalette::WindowText), Theme::Colors::textSecondary());
  QTest::mouseClick(close, Qt::LeftButton, {}, QPoint(2, close->height() / 2));  // in the padding
  EXPECT_FALSE(sheet->isVisible());
}

TEST_F(VaultSyncSheetTest, ChoosingTheFolderWritesTheKeyAndAsksTheFolderAgain) {
  VaultSyncFolder::setConfiguredFolder(QString());
  auto sheet = open();
  EXPECT_EQ(part<QLabel>(*sheet, "folderPath")->text(), localized("Vault Sync No Folder"));
  const int asked = control.remoteAsked;
  chooser.folder = std::nullopt;  // cancelled: nothing changes
  click(*sheet, "chooseFolder");
  EXPECT_EQ(control.remoteAsked, asked);
  QDir().mkpath(folder);
  chooser.folder = folder;
  control.remote = true;
  click(*sheet, "chooseFolder");
  EXPECT_EQ(VaultSyncFolder::configuredFolder(), folder);
  EXPECT_EQ(part<QLabel>(*sheet, "folderPath")->text(), Paths::tildeShortened(folder));
  EXPECT_EQ(control.remoteAsked, asked + 1);
  EXPECT_TRUE(part(*sheet, "replaceExisting"));
}

// Without a folder nothing can be created or joined: the start screen says so at once and its
// two cards wait; choosing the folder opens them.
TEST_F(VaultSyncSheetTest, WithoutAFolderTheStartScreenSaysSoAndOffersNothingElse) {
  VaultSyncFolder::setConfiguredFolder(QString());
  auto sheet = open();
  ASSERT_TRUE(part<QLabel>(*sheet, "folderFirst"));
  EXPECT_EQ(part<QLabel>(*sheet, "folderFirst")->text(), localized("Vault Sync Folder First"));
  EXPECT_TRUE(part<QLabel>(*sheet, "folderFirst")->isVisible());
  for (const char* card : {"createNew", "useExisting"}) {
    EXPECT_FALSE(part<QAbstractButton>(*sheet, card)->isEnabled()) << card;
    QTest::mouseClick(part<QWidget>(*sheet, card), Qt::LeftButton);
    EXPECT_EQ(sheet->passo(), Passo::inicio) << card;
  }
  chooser.folder = folder;
  click(*sheet, "chooseFolder");
  EXPECT_FALSE(part<QLabel>(*sheet, "folderFirst"));
  click(*sheet, "createNew");
  EXPECT_EQ(sheet->passo(), Passo::escolherChave);
}

// A code of full length wraps over lines; an error shown under the header makes the sheet taller,
// never the code's box shorter.
TEST_F(VaultSyncSheetTest, AnErrorLeavesTheRecoveryCodeWhole) {
  control.realCodes = true;
  control.failure = EngineFailure{EngineFailure::Kind::storeLocked, {}};
  auto sheet = open();
  click(*sheet, "createNew");
  click(*sheet, "keyGenerated");
  auto* code = part<QLabel>(*sheet, "generatedCode");
  ASSERT_EQ(code->text().size(), 64);
  QApplication::processEvents();
  const int whole = code->heightForWidth(code->width());
  ASSERT_GE(code->height(), whole) << "cut before any error";
  part<QCheckBox>(*sheet, "codeSaved")->setChecked(true);
  click(*sheet, "createConfirm");
  ASSERT_EQ(sheet->erro(), "Vault Sync Error Locked");
  QApplication::processEvents();
  EXPECT_TRUE(sheet->findChild<QLabel*>("errorLine")->isVisible());
  EXPECT_GE(code->height(), code->heightForWidth(code->width())) << "the code's box shrank under the error";
  EXPECT_LE(code->mapTo(sheet.get(), QPoint(0, code->height())).y(), sheet->height());
}

TEST_F(VaultSyncSheetTest, RecoveryCodeConfirmWaitsForACopyOrTheCheckbox) {
  auto sheet = open();
  click(*sheet, "createNew");
  click(*sheet, "keyGenerated");
  ASSERT_EQ(sheet->passo(), Passo::verCodigo);
  EXPECT_EQ(part<QLabel>(*sheet, "generatedCode")->text(), "CODE-1");
  auto* confirmButton = part<QPushButton>(*sheet, "createConfirm");
  EXPECT_FALSE(confirmButton->isEnabled());
  part<QCheckBox>(*sheet, "codeSaved")->setChecked(true);
  EXPECT_TRUE(confirmButton->isEnabled());
  part<QCheckBox>(*sheet, "codeSaved")->setChecked(false);
  EXPECT_FALSE(confirmButton->isEnabled());
  click(*sheet, "copyCode");
  EXPECT_TRUE(confirmButton->isEnabled());
  EXPECT_EQ(part<QPushButton>(*sheet, "copyCode")->text(), localized("Vault Sync Copied"));
  const QMimeData* copied = QGuiApplication::clipboard()->mimeData(QClipboard::Clipboard);
  EXPECT_EQ(copied->text(), "CODE-1");
  EXPECT_EQ(copied->data("x-kde-passwordManagerHint"), "secret");
  part<QCheckBox>(*sheet, "codeSaved")->setChecked(true);
  part<QCheckBox>(*sheet, "codeSaved")->setChecked(false);
  EXPECT_TRUE(confirmButton->isEnabled()) << "the copy alone still enables it";
  // Back clears the code and both flags; generating again makes a new code.
  sheet->findChild<QToolButton*>("backButton")->click();
  EXPECT_EQ(sheet->passo(), Passo::escolherChave);
  EXPECT_TRUE(sheet->codigoSorteado().isEmpty());
  click(*sheet, "keyGenerated");
  EXPECT_EQ(part<QLabel>(*sheet, "generatedCode")->text(), "CODE-2");
  EXPECT_FALSE(part<QPushButton>(*sheet, "createConfirm")->isEnabled());
  part<QCheckBox>(*sheet, "codeSaved")->setChecked(true);
  click(*sheet, "createConfirm");
  EXPECT_EQ(control.created, QStringList{"CODE-2"});
  EXPECT_TRUE(sheet->ligado());
  EXPECT_TRUE(sheet->codigoSorteado().isEmpty()) << "inputs cleared after success";
}

TEST_F(VaultSyncSheetTest, AFailedCodeGenerationStaysOnTheKeyChoice) {
  control.codeFails = true;
  auto sheet = open();
  click(*sheet, "createNew");
  click(*sheet, "keyGenerated");
  EXPECT_EQ(sheet->passo(), Passo::escolherChave);
  EXPECT_EQ(sheet->erro(), "Vault Sync Error Generic");
  click(*sheet, "keyOwn");
  EXPECT_EQ(sheet->erro(), std::nullopt) << "the key cards clear the error";
}

TEST_F(VaultSyncSheetTest, OwnPassphraseCreatesOnlyWhenEveryRequirementIsMetAndAsTyped) {
  auto sheet = open();
  toOwnPassphrase(*sheet);
  auto* confirmButton = part<QPushButton>(*sheet, "createConfirm");
  auto* list = part<ListaDeRequisitos>(*sheet, "requirements");
  EXPECT_FALSE(confirmButton->isEnabled());
  ASSERT_EQ(list->linhas().size(), 5);
  type(*sheet, "ownPassword", " tr0ub4dx");
  EXPECT_FALSE(confirmButton->isEnabled()) << "confirmation missing";
  EXPECT_EQ(list->linhas().size(), 6) << "the whitespace warning under the five lines";
  type(*sheet, "ownPasswordAgain", " tr0ub4dx");
  EXPECT_TRUE(confirmButton->isEnabled());
  type(*sheet, "ownPassword", "password1");
  type(*sheet, "ownPasswordAgain", "password1");
  EXPECT_FALSE(confirmButton->isEnabled()) << "a common password";
  type(*sheet, "ownPassword", " tr0ub4dx");
  type(*sheet, "ownPasswordAgain", " tr0ub4dx");
  confirmButton->click();
  EXPECT_EQ(control.created, QStringList{" tr0ub4dx"});
}

TEST_F(VaultSyncSheetTest, JoinTakesAnyNonEmptyTextAsTypedAndReturnDoesNothing) {
  control.remote = true;
  auto sheet = open();
  click(*sheet, "useExisting");
  ASSERT_EQ(sheet->passo(), Passo::entrar);
  auto* field = part<CampoDeSenha>(*sheet, "joinCode");
  EXPECT_EQ(field->input()->echoMode(), QLineEdit::Password);
  auto* join = part<QPushButton>(*sheet, "joinButton");
  EXPECT_FALSE(join->isEnabled());
  field->setTexto(" ");
  EXPECT_TRUE(join->isEnabled());
  QTest::keyClick(field->input(), Qt::Key_Return);
  EXPECT_TRUE(control.joined.isEmpty());
  EXPECT_TRUE(sheet->isVisible()) << "Return neither joins nor closes";
  field->setTexto("abcd-efgh\n");
  join->click();
  EXPECT_EQ(control.joined, QStringList{"abcd-efgh\n"});
}

TEST_F(VaultSyncSheetTest, EveryFailureShowsItsKeyPerAction) {
  struct Row {
    VaultSyncControl::Error error;
    const char* create;
    const char* join;
    const char* remove;
  };
  const char* generic = "Vault Sync Error Generic";
  const Row rows[] = {
      {EngineFailure{EngineFailure::Kind::denied, "secret text"}, "Vault Sync Error Denied", "Vault Sync Error Denied", generic},
      {EngineFailure{EngineFailure::Kind::failed, "secret text"}, generic, generic, generic},
      {EngineFailure{EngineFailure::Kind::noICloud, {}}, "Vault Sync Error NoICloud", "Vault Sync Error NoICloud", generic},
      {EngineFailure{EngineFailure::Kind::storeLocked, {}}, "Vault Sync Error Locked", "Vault Sync Error Locked", generic},
      {EngineFailure{EngineFailure::Kind::accountMismatch, {}}, "Vault Sync Error Account", "Vault Sync Error Account", generic},
      {EngineFailure{EngineFailure::Kind::wrongCode, {}}, "Vault Sync Error WrongCode", "Vault Sync Error WrongCode", generic},
      {EngineFailure{EngineFailure::Kind::weakCode, {}}, "Vault Sync Error WeakCode", "Vault Sync Error WeakCode", generic},
      {EngineFailure{EngineFailure::Kind::alreadyExists, {}}, "Vault Sync Error Already Exists", "Vault Sync Error Already Exists", generic},
      {FolderFailure{FolderFailure::Kind::denied, "secret text"}, generic, generic, "Vault Sync Error Denied"},
      {FolderFailure{FolderFailure::Kind::ioFailed, "secret text"}, generic, generic, "Vault Sync Error Denied"},
      // No folder chosen names the fix for join as well.
      {FolderFailure{FolderFailure::Kind::noICloud, {}}, "Vault Sync Error NoICloud", "Vault Sync Error NoICloud", "Vault Sync Error NoICloud"},
      {VaultSyncEnvelope::Failure::unreadable, generic, generic, generic},
      {EnvVaultPortable::Failure::cannotOpen, generic, generic, generic},
  };
  for (const Row& row : rows) {
    control.failure = row.error;
    control.deleteFailure = row.error;
    control.status_ = VaultSyncControl::Status::off();
    control.remote = false;
    auto sheet = open();
    toOwnPassphrase(*sheet);
    type(*sheet, "ownPassword", "tr0ub4dx");
    type(*sheet, "ownPasswordAgain", "tr0ub4dx");
    click(*sheet, "createConfirm");
    EXPECT_EQ(sheet->erro(), row.create) << row.create;
    EXPECT_EQ(sheet->passo(), Passo::minhaSenha);
    EXPECT_EQ(part<CampoDeSenha>(*sheet, "ownPassword")->texto(), "tr0ub4dx") << "inputs kept";
    EXPECT_FALSE(sheet->findChild<QLabel*>("errorLine")->text().contains("secret text"));
    sheet->findChild<QToolButton*>("backButton")->click();
    sheet->findChild<QToolButton*>("backButton")->click();
    click(*sheet, "useExisting");
    type(*sheet, "joinCode", "some code");
    click(*sheet, "joinButton");
    EXPECT_EQ(sheet->erro(), row.join) << row.join;
    control.status_ = VaultSyncControl::Status::idle();
    auto connected = open();
    QMetaObject::invokeMethod(connected.get(), "confirmarApagar");
    connected->findChild<QToolButton*>("moreMenu")->menu()->actions().last()->trigger();
    confirm(connected->deleteConfirmation());
    EXPECT_EQ(connected->erro(), row.remove) << row.remove;
  }
}

TEST_F(VaultSyncSheetTest, TheWaitDisablesActionsAndAClosedSheetDropsTheAnswer) {
  control.holdAnswers = true;
  control.remote = true;
  auto sheet = open();
  click(*sheet, "useExisting");
  type(*sheet, "joinCode", "code");
  click(*sheet, "joinButton");
  EXPECT_TRUE(sheet->trabalhando());
  EXPECT_FALSE(part<QPushButton>(*sheet, "joinButton")->isEnabled());
  control.failure = EngineFailure{EngineFailure::Kind::wrongCode, {}};
  control.answerJoin();
  EXPECT_FALSE(sheet->trabalhando());
  EXPECT_EQ(sheet->erro(), "Vault Sync Error WrongCode");
  EXPECT_TRUE(part<QPushButton>(*sheet, "joinButton")->isEnabled());
  // Closed while the engine still works: its answer arrives to nothing.
  control.failure.reset();
  click(*sheet, "joinButton");
  sheet.reset();
  control.answerJoin();
  EXPECT_EQ(control.status().kind, Kind::idle);
}

TEST_F(VaultSyncSheetTest, ConnectedScreenFollowsTheStatus) {
  struct Case {
    VaultSyncControl::Status status;
    QColor dot;
    QString text;
    bool syncEnabled;
  };
  const Case cases[] = {
      {VaultSyncControl::Status::idle(), Theme::Colors::allow(), localized("Vault Sync Status On"), true},
      {VaultSyncControl::Status::syncing(), Theme::Colors::cancel(), localized("Vault Sync Status Syncing"), false},
      {VaultSyncControl::Status::failed("Vault Sync Error Denied"), Theme::Colors::deny(),
       localized("Vault Sync Error Denied"), true},
  };
  control.status_ = VaultSyncControl::Status::idle();
  auto sheet = open();
  EXPECT_FALSE(part(*sheet, "lastSync")) << "no pass yet: no last sync line";
  EXPECT_FALSE(sheet->findChild<QToolButton*>("backButton")->isVisible());
  control.syncedAt = QDateTime::currentDateTimeUtc();
  control.summary = "2 received, 0 sent";
  for (const Case& c : cases) {
    control.setStatus(c.status);
    EXPECT_EQ(part(*sheet, "statusDot")->property("dotColor").value<QColor>(), c.dot) << c.text.toStdString();
    EXPECT_EQ(part<QLabel>(*sheet, "statusText")->text(), c.text);
    EXPECT_EQ(part<QPushButton>(*sheet, "syncNow")->isEnabled(), c.syncEnabled);
    EXPECT_TRUE(part(*sheet, "lastSync"));
    EXPECT_EQ(part<QLabel>(*sheet, "summary")->text(), "2 received, 0 sent");
  }
}

TEST_F(VaultSyncSheetTest, SyncNowClearsTheErrorLine) {
  control.status_ = VaultSyncControl::Status::idle();
  auth.answer = false;
  auto sheet = open();
  click(*sheet, "revealCode");
  EXPECT_EQ(sheet->erro(), "Vault Unlock Failed");
  click(*sheet, "syncNow");
  EXPECT_EQ(control.syncs, 1);
  EXPECT_EQ(sheet->erro(), std::nullopt);
}

TEST_F(VaultSyncSheetTest, RevealAndDeleteShareOneAuthentication) {
  control.status_ = VaultSyncControl::Status::idle();
  control.stored = "MY-CODE";
  auth.answer = false;
  auto sheet = open();
  click(*sheet, "revealCode");
  EXPECT_EQ(sheet->erro(), "Vault Unlock Failed");
  EXPECT_FALSE(part(*sheet, "revealedCode")) << "refused: no code";
  auth.answer = true;
  click(*sheet, "revealCode");
  ASSERT_TRUE(part<QLabel>(*sheet, "revealedCode"));
  EXPECT_EQ(part<QLabel>(*sheet, "revealedCode")->text(), "MY-CODE");
  EXPECT_TRUE(part<QLabel>(*sheet, "revealedCode")->textInteractionFlags() & Qt::TextSelectableByMouse);
  EXPECT_EQ(sheet->erro(), "Vault Unlock Failed") << "a success does not clear an earlier error";
  click(*sheet, "revealCode");
  EXPECT_EQ(auth.prompts, 2) << "within 300 s: no new prompt";
  sheet->findChild<QToolButton*>("moreMenu")->menu()->actions().last()->trigger();
  confirm(sheet->deleteConfirmation());
  EXPECT_EQ(auth.prompts, 2);
  EXPECT_EQ(control.deletes, 1);
  EXPECT_FALSE(sheet->ligado());
  EXPECT_EQ(sheet->passo(), Passo::inicio);
  EXPECT_EQ(sheet->codigoRevelado(), std::nullopt);
}

TEST_F(VaultSyncSheetTest, ARefusedGateDeletesNothing) {
  control.remote = true;
  auth.answer = false;
  auto sheet = open();
  click(*sheet, "replaceExisting");
  confirm(sheet->deleteConfirmation());
  EXPECT_EQ(control.deletes, 0);
  EXPECT_EQ(sheet->erro(), "Vault Unlock Failed");
  // A cancelled confirmation asks nothing.
  auth.answer = true;
  click(*sheet, "replaceExisting");
  sheet->deleteConfirmation()->reject();
  EXPECT_EQ(auth.prompts, 1);
}

TEST_F(VaultSyncSheetTest, TurningOffHidesTheCodeAndReturnsToTheStart) {
  control.status_ = VaultSyncControl::Status::idle();
  control.stored = "MY-CODE";
  auto sheet = open();
  click(*sheet, "revealCode");
  sheet->findChild<QToolButton*>("moreMenu")->menu()->actions().first()->trigger();
  control.remote = true;  // the folder stays
  confirm(sheet->turnOffConfirmation());
  EXPECT_EQ(control.disables, 1);
  EXPECT_FALSE(sheet->ligado());
  EXPECT_EQ(sheet->codigoRevelado(), std::nullopt);
  EXPECT_TRUE(part(*sheet, "foundFolder"));
  EXPECT_TRUE(part(*sheet, "useExisting"));
  EXPECT_EQ(auth.prompts, 1) << "turning off asks for nothing";
}

// Both confirmations are the app's sheets over the sync sheet with Cancel as the default: Return,
// like Escape, turns nothing off and deletes nothing.
TEST_F(VaultSyncSheetTest, TheConfirmationsAreSheetsAndReturnOrEscapeCancels) {
  control.status_ = VaultSyncControl::Status::idle();
  auto sheet = open();
  struct Case {
    bool turnOff;
    Qt::Key key;
  };
  for (const Case c : {Case{true, Qt::Key_Return}, Case{true, Qt::Key_Escape}, Case{false, Qt::Key_Return},
                       Case{false, Qt::Key_Escape}}) {
    SCOPED_TRACE(std::string(c.turnOff ? "turn off " : "delete ") + (c.key == Qt::Key_Return ? "Return" : "Escape"));
    QList<QAction*> actions = sheet->findChild<QToolButton*>("moreMenu")->menu()->actions();
    (c.turnOff ? actions.first() : actions.last())->trigger();
    QPointer<ConfirmationSheet> box = c.turnOff ? sheet->turnOffConfirmation() : sheet->deleteConfirmation();
    ASSERT_TRUE(box);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(box));
    EXPECT_EQ(box->parentWidget(), sheet.get());
    EXPECT_EQ(box->windowModality(), Qt::WindowModal);
    EXPECT_EQ(box->text(), localized(c.turnOff ? "Vault Sync Turn Off Title" : "Vault Sync Delete Cloud Title"));
    EXPECT_EQ(box->informativeText(), localized(c.turnOff ? "Vault Sync Turn Off Body" : "Vault Sync Delete Cloud Body"));
    EXPECT_EQ(box->buttonRole(box->findChild<QPushButton*>("confirm")), ConfirmationSheet::Role::destructive);
    EXPECT_EQ(box->defaultButton(), box->findChild<QPushButton*>("cancel"));
    QTest::keyClick(box, c.key);
    EXPECT_TRUE(testenv::waitUntil([&] { return !box; }));
  }
  EXPECT_EQ(control.disables, 0);
  EXPECT_EQ(control.deletes, 0);
  EXPECT_EQ(auth.prompts, 0);
  EXPECT_TRUE(sheet->ligado());
}

TEST_F(VaultSyncSheetTest, EachOpeningStartsAtTheStartWithEmptyFields) {
  auto sheet = open();
  toOwnPassphrase(*sheet);
  type(*sheet, "ownPassword", "typed");
  sheet.reset();
  sheet = open();
  EXPECT_EQ(sheet->passo(), Passo::inicio);
  EXPECT_EQ(sheet->erro(), std::nullopt);
  toOwnPassphrase(*sheet);
  EXPECT_TRUE(part<CampoDeSenha>(*sheet, "ownPassword")->texto().isEmpty());
}

TEST(CampoDeSenhaTest, RevealKeepsTheTextAndFocus) {
  QWidget window;
  auto* field = new CampoDeSenha("Label", &window);
  window.show();
  field->setTexto("s3cret");
  for (int press = 0; press < 3; ++press) {
    const bool revealed = press % 2 == 0;
    field->revealButton()->click();
    EXPECT_EQ(field->texto(), "s3cret");
    EXPECT_EQ(field->input()->echoMode(), revealed ? QLineEdit::Normal : QLineEdit::Password);
    EXPECT_EQ(field->symbol(), revealed ? "eye.slash" : "eye");
    EXPECT_EQ(field->revealButton()->toolTip(),
              localized(revealed ? "Vault Sync Hide Password" : "Vault Sync Show Password"));
    EXPECT_TRUE(testenv::waitUntil([&] { return field->input()->hasFocus(); })) << press;
  }
}

TEST(ListaDeRequisitosTest, LinesShowTheirStateAndNumbers) {
  ListaDeRequisitos list;
  ASSERT_EQ(list.linhas().size(), 5);
  for (const auto& linha : list.linhas()) {
    EXPECT_EQ(linha.symbol, "circle");
    EXPECT_EQ(linha.textColor, Theme::Colors::textTertiary());
  }
  EXPECT_EQ(list.linhas()[0].text, "At least 8 characters");
  EXPECT_EQ(list.linhas()[1].text, "At least 5 different characters");
  // A key without a translation shows as itself, without the number.
  EXPECT_EQ(ListaDeRequisitos::textOf({"Untranslated Key", 8, false}), "Untranslated Key");
  list.setResultado(VaultSyncPassword::check(" tr0ub4dx", "nope"));
  ASSERT_EQ(list.linhas().size(), 6);
  EXPECT_EQ(list.linhas()[0].symbol, "checkmark.circle.fill");
  EXPECT_EQ(list.linhas()[0].symbolColor, Theme::Colors::allow());
  EXPECT_EQ(list.linhas()[0].textColor, Theme::Colors::textSecondary());
  EXPECT_EQ(list.linhas()[4].symbol, "circle") << "no match";
  EXPECT_EQ(list.linhas()[5].symbol, "exclamationmark.triangle.fill");
  EXPECT_EQ(list.linhas()[5].textColor, Theme::Colors::cancel());
}

}  // namespace

namespace {

// A screen that asks for a passphrase opens with its field taking the typing: typed text is never
// lost to a sheet with nothing focused.
TEST_F(VaultSyncSheetTest, APassphraseScreenOpensWithItsFieldFocused) {
  for (const bool join : {false, true}) {
    SCOPED_TRACE(join ? "join" : "own passphrase");
    control.remote = join;
    auto sheet = open();
    sheet->activateWindow();
    if (join) click(*sheet, "useExisting");
    else toOwnPassphrase(*sheet);
    auto* field = part<CampoDeSenha>(*sheet, join ? "joinCode" : "ownPassword");
    ASSERT_TRUE(field);
    ASSERT_TRUE(testenv::waitUntil([&] { return sheet->focusWidget() == field->input(); }))
        << (sheet->focusWidget() ? sheet->focusWidget()->metaObject()->className() : "nothing");
    if (QApplication::focusWidget() == field->input()) {
      QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("typed"));
      EXPECT_EQ(field->texto(), QStringLiteral("typed"));
    }
  }
}

}  // namespace
