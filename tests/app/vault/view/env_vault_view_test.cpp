// The vault window's view over a real store with a fixed master key: the list's sections and
// order, selection, new vaults, in-place editing keystroke by keystroke, reveal and copy behind
// the unlock window, the locked banner and Retry, delete, and the window kept across closes.
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include "app/vault/vault_store_fixture.h"
#include "kit/localization_manager.h"
#include "kit/widgets/confirmation_sheet.h"
#include "platform/auth/device_owner_auth.h"
#include "vault/env_vault_unlock.h"
#include "vault/view/env_var_row.h"
#include "vault/view/env_vault_editor.h"
#include "vault/view/env_vault_view.h"
#include "vault/view/env_vault_window.h"
#include "vault/view/vault_delete_confirmer.h"
#include "vault/view/vault_file_chooser.h"
#include "vault/view/vault_list_row.h"
#include "vault/view/vault_sync_button.h"
#include "vault/view/env_vault_window_controller.h"
#include "gateways/gateway_setup_intent.h"
#include "gateways/open_router_setup_intent.h"
#include <QSignalSpy>
#include "vault/sync/vault_sync_engine.h"
#include "platform/keychain/file_keychain.h"
#include "platform/keychain/keychain.h"
#include "support/private_bus.h"
#include "support/test_env.h"

namespace {

class ViewAuth : public DeviceOwnerAuth {
 public:
  Availability availability() override { return {true, std::nullopt}; }
  void authenticate(const QString&, Completion done) override {
    ++prompts;
    done(answer, answer ? std::nullopt : std::optional<QString>("no"));
  }
  bool answer = true;
  int prompts = 0;
};

class NoChooser : public VaultFileChooser {
 public:
  void chooseSaveLocation(QWidget*, const QString&, Answer answer) override { answer(std::nullopt); }
  void chooseFileToOpen(QWidget*, Answer answer) override { answer(std::nullopt); }
  void chooseEnvFile(QWidget*, Answer answer) override { answer(std::nullopt); }
};

class YesConfirmer : public VaultDeleteConfirmer {
 public:
  void confirm(QWidget*, const QString&, std::function<void(bool)> answer) override { answer(true); }
};

class EnvVaultViewTest : public VaultStoreFixture {
 protected:
  ViewAuth auth;
  NoChooser chooser;
  YesConfirmer confirmer;
};

TEST_F(EnvVaultViewTest, ListsTemplatesFirstAndSelectsTheFirstVaultInStoreOrder) {
  EnvVaultStore store;
  const EnvVault plain = store.create("Plain", VaultKind::generic);
  EnvVaultView view(store, auth, chooser, confirmer);
  EXPECT_EQ(view.listOrder(), QStringList{plain.id}) << "generic vaults only: no titles";
  const EnvVault gateway = store.create("Gate", VaultKind::gateway);
  EnvVault kindless = store.create("Old", VaultKind::generic);
  kindless.kind = std::nullopt;
  const QString gatewayTitle = u'#' + localized("Vaults Section Gateway").toUpper();
  const QString genericTitle = u'#' + localized("Vaults Section Generic").toUpper();
  EXPECT_EQ(view.listOrder(), (QStringList{gatewayTitle, gateway.id, genericTitle, plain.id, kindless.id}));
  view.appeared();
  EXPECT_EQ(view.selecionado(), plain.id) << "the first in store order, below the template section";
  auto* row = static_cast<VaultListRow*>(view.listRow(plain.id));
  EXPECT_TRUE(row->isSelected());
  EXPECT_EQ(row->countText(), printfFormat(localized("Vault Var Count Many"), {"0"}));
  store.upsert("A", "1", plain.id);
  EXPECT_EQ(row->countText(), localized("Vault Var Count One"));
  EXPECT_EQ(VaultListRow::colorFromHex("D9A441"), QColor(217, 164, 65));
  EXPECT_EQ(VaultListRow::colorFromHex("zz"), QColor(0, 0, 0));
}

TEST_F(EnvVaultViewTest, NewVaultsAreCreatedAndSelected) {
  EnvVaultStore store;
  EnvVaultView view(store, auth, chooser, confirmer);
  EXPECT_TRUE(view.editor()->showsPlaceholder());
  EXPECT_EQ(view.editor()->placeholderTitle()->text(), localized("Vault Empty Title"));
  QAction* create = view.newButton()->menu()->actions().first();
  create->trigger();
  create->trigger();
  ASSERT_EQ(store.vaults().size(), 2);
  EXPECT_NE(store.vaults()[0].id, store.vaults()[1].id);
  EXPECT_EQ(view.selecionado(), store.vaults()[1].id);
}

QAction* menuEntry(const EnvVaultView& view, const QString& text) {
  for (QAction* action : view.newButton()->menu()->actions())
    if (action->text() == text) return action;
  return nullptr;
}

// Each kind of sheet another feature builds: its entry is enabled only once its factory is
// registered, and a change of its intent's token presents it through that factory, once at a time.
TEST_F(EnvVaultViewTest, SheetFactoriesEnableTheirEntriesAndAnswerTokenChanges) {
  struct Case {
    VaultSheetKind kind;
    std::function<bool(const EnvVaultView&)> entryEnabled;
    std::function<void(EnvVaultView&)> ask;
  };
  const auto entry = [](const char* text) {
    return [text](const EnvVaultView& view) { return menuEntry(view, localized(text))->isEnabled(); };
  };
  const Case cases[] = {
      {VaultSheetKind::openRouterSetup, entry("Vault New OpenRouter"),
       [](EnvVaultView&) { OpenRouterSetupIntent::shared().request(); }},
      {VaultSheetKind::gatewaySetup, entry("Vault New Gateway"),
       [](EnvVaultView&) { GatewaySetupIntent::shared().request(); }},
      {VaultSheetKind::sync, [](const EnvVaultView& view) { return view.syncButton()->isEnabled(); },
       [](EnvVaultView& view) { view.syncButton()->click(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.kind));
    EnvVaultStore store;
    EnvVaultView view(store, auth, chooser, confirmer);
    view.show();
    EXPECT_FALSE(c.entryEnabled(view)) << "no factory: disabled";
    c.ask(view);
    EXPECT_EQ(view.sheet(c.kind), nullptr) << "no factory: nothing";
    int made = 0;
    VaultSheetFactories factories;
    factories.set(c.kind, [&made](const VaultSheetRequest& request) -> QDialog* {
      ++made;
      EXPECT_TRUE(request.select);
      return new QDialog(request.parent);
    });
    view.setSheetFactories(factories);
    EXPECT_TRUE(c.entryEnabled(view));
    c.ask(view);
    QPointer<QDialog> first = view.sheet(c.kind);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->windowModality(), Qt::WindowModal);
    c.ask(view);
    EXPECT_EQ(made, 1) << "a request while the sheet shows changes nothing";
    first->close();
    ASSERT_TRUE(testenv::waitUntil([&] { return first.isNull(); })) << "closed sheets are deleted";
    c.ask(view);
    EXPECT_EQ(made, 2) << "the same request again opens the sheet again";
    view.hide();
  }
}

TEST_F(EnvVaultViewTest, SyncButtonFollowsTheEngineStatus) {
  EnvVaultStore store;
  EnvVaultView view(store, auth, chooser, confirmer);
  VaultSyncButton* button = view.syncButton();
  EXPECT_EQ(button->symbol(), "icloud.slash") << "no engine: off";
  const QString book = testenv::home() + "/vault-sync.json";
  ASSERT_TRUE(testenv::writeFile(book, R"({"enabled":true,"deviceId":"d-ABCDEF","baseline":{},"tombstones":{}})"));
  FileKeychain keychain(testenv::home() + "/keys");
  VaultSyncEngine::Seams seams;
  seams.keychain = &keychain;
  seams.bookFile = book;
  VaultSyncEngine engine(store, seams);
  button->follow(engine);
  EXPECT_EQ(button->symbol(), "icloud.and.arrow.up");
  EXPECT_EQ(button->toolTip(), localized("Vault Sync Help"));
  engine.syncNow();  // no code in the keychain: the pass fails at once
  EXPECT_EQ(button->symbol(), "exclamationmark.icloud");
  EXPECT_EQ(button->toolTip(), localized("Vault Sync Help") + "\n" + localized("Vault Sync Error WrongCode"));
  EXPECT_FALSE(button->isEnabled()) << "the sync sheet is not there yet";
  engine.disable();
  EXPECT_EQ(button->symbol(), "icloud.slash");
}

TEST_F(EnvVaultViewTest, TypingSavesEachKeystrokeAndKeepsFocus) {
  EnvVaultStore store;
  const EnvVault vault = store.create("Keys", VaultKind::generic);
  store.upsert("TOKEN", "", vault.id);
  EnvVaultView view(store, auth, chooser, confirmer);
  view.show();
  view.select(vault.id);
  EnvVarRow* row = view.editor()->visibleRows().value(0);
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->valueField()->echoMode(), QLineEdit::Password);
  int saves = 0;
  QObject::connect(&store, &EnvVaultStore::changed, &view, [&] { ++saves; });
  row->valueField()->setFocus();
  QTest::keyClicks(row->valueField(), "abcdefghij0123456789");
  EXPECT_EQ(saves, 20);
  EXPECT_EQ(store.vault(vault.id)->vars[0].value, "abcdefghij0123456789");
  EXPECT_EQ(view.editor()->visibleRows().value(0), row) << "the same row widget throughout";
  EXPECT_EQ(view.focusWidget(), row->valueField());
  EXPECT_EQ(row->valueField()->cursorPosition(), 20);
}

TEST_F(EnvVaultViewTest, RevealAndCopyAskOnceInsideTheWindow) {
  EnvVaultStore store;
  const EnvVault vault = store.create("Keys", VaultKind::generic);
  store.upsert("TOKEN", "s3cr3t value", vault.id);
  EnvVaultView view(store, auth, chooser, confirmer);
  view.show();
  view.select(vault.id);
  EnvVarRow* row = view.editor()->visibleRows().value(0);
  ASSERT_NE(row, nullptr);
  auth.answer = false;
  QTest::mouseClick(row->revealButton(), Qt::LeftButton);
  EXPECT_EQ(row->valueField()->echoMode(), QLineEdit::Password);
  EXPECT_EQ(view.editor()->authErrorLabel()->text(), "no");
  auth.answer = true;
  const QImage masked = row->revealButton()->icon().pixmap(14).toImage();
  EXPECT_FALSE(masked.isNull());
  EXPECT_TRUE(row->revealButton()->text().isEmpty()) << "a drawn symbol, not a text mark";
  QTest::mouseClick(row->revealButton(), Qt::LeftButton);
  EXPECT_EQ(row->valueField()->echoMode(), QLineEdit::Normal);
  EXPECT_NE(row->revealButton()->icon().pixmap(14).toImage(), masked) << "the symbol follows the mask";
  QTest::mouseClick(row->copyButton(), Qt::LeftButton);
  EXPECT_EQ(auth.prompts, 2) << "copy inside the unlock window asks nothing";
  const QMimeData* copied = QGuiApplication::clipboard()->mimeData(QClipboard::Clipboard);
  ASSERT_NE(copied, nullptr);
  EXPECT_EQ(copied->text(), "s3cr3t value");
  EXPECT_EQ(copied->data("x-kde-passwordManagerHint"), "secret");
  QTest::mouseClick(row->revealButton(), Qt::LeftButton);
  EXPECT_EQ(row->valueField()->echoMode(), QLineEdit::Password) << "masking asks nothing";
  EXPECT_EQ(auth.prompts, 2);

  QTest::mouseClick(row->revealButton(), Qt::LeftButton);
  view.disappeared();
  EXPECT_EQ(row->valueField()->echoMode(), QLineEdit::Password) << "closing masks again";
  EXPECT_FALSE(view.unlock().isUnlocked());
  EXPECT_EQ(view.selecionado(), vault.id);
}

// A masked value draws the same marks whatever its length; the keyboard on it types a new value in
// its place, and leaving without typing keeps the old one under the mask.
TEST_F(EnvVaultViewTest, TheMaskSaysNothingOfTheValue) {
  EnvVaultStore store;
  const EnvVault vault = store.create("Keys", VaultKind::generic);
  const QStringList values{"1", "tok3n!", QString(64, u'x'), "two words"};
  for (int i = 0; i < values.size(); ++i) store.upsert(QStringLiteral("K%1").arg(i), values[i], vault.id);
  store.upsert("EMPTY", "", vault.id);
  EnvVaultView view(store, auth, chooser, confirmer);
  view.show();
  view.select(vault.id);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
  const QList<EnvVarRow*> rows = view.editor()->visibleRows();
  ASSERT_EQ(rows.size(), values.size() + 1);
  for (int i = 0; i < values.size(); ++i) {
    SCOPED_TRACE(values[i].toStdString());
    QLineEdit* field = rows[i]->valueField();
    EXPECT_EQ(field->echoMode(), QLineEdit::Password);
    EXPECT_EQ(field->text(), rows[0]->valueField()->text()) << "every mask is the same";
    EXPECT_FALSE(field->text().contains(values[i])) << "the field does not hold the value";
    EXPECT_EQ(field->displayText(), rows[0]->valueField()->displayText());
  }
  EXPECT_TRUE(rows.last()->valueField()->text().isEmpty()) << "an empty value shows its placeholder";

  // Revealed, the value itself; masked again, the mask.
  QTest::mouseClick(rows[1]->revealButton(), Qt::LeftButton);
  EXPECT_EQ(rows[1]->valueField()->text(), "tok3n!");
  QTest::mouseClick(rows[1]->revealButton(), Qt::LeftButton);
  EXPECT_EQ(rows[1]->valueField()->text(), rows[0]->valueField()->text());

  // Typing on a masked value replaces it; leaving one untouched keeps it.
  QLineEdit* second = rows[2]->valueField();
  second->setFocus();
  ASSERT_TRUE(testenv::waitUntil([&] { return second->hasFocus(); }));
  EXPECT_TRUE(second->text().isEmpty());
  QTest::keyClicks(second, "new");
  EXPECT_EQ(store.vault(vault.id)->vars[2].value, "new");
  rows[3]->valueField()->setFocus();
  ASSERT_TRUE(testenv::waitUntil([&] { return rows[3]->valueField()->hasFocus(); }));
  EXPECT_EQ(second->text(), rows[0]->valueField()->text()) << "masked again once the keyboard leaves";
  rows[0]->valueField()->setFocus();
  ASSERT_TRUE(testenv::waitUntil([&] { return rows[0]->valueField()->hasFocus(); }));
  EXPECT_EQ(store.vault(vault.id)->vars[3].value, "two words") << "focus alone changes nothing";
  EXPECT_EQ(rows[3]->valueField()->text(), second->text()) << "its mask is back";
}

TEST_F(EnvVaultViewTest, LockedStoreDisablesEditingUntilRetrySucceeds) {
  {
    EnvVaultStore writer;
    const EnvVault vault = writer.create("Keys", VaultKind::generic);
    writer.upsert("TOKEN", "x", vault.id);
  }
  EnvVaultCrypto::setKeyOverride(QByteArray(32, '\x01'));  // the wrong key: the file does not open
  EnvVaultStore store;
  ASSERT_FALSE(store.state().isReady());
  EnvVault held;
  held.id = "keys";
  held.name = "Keys";
  held.vars = {EnvVar{QUuid::createUuid(), "TOKEN", "x", true}};
  store.setVaults({held});  // what a store that locked after loading still shows
  EnvVaultView view(store, auth, chooser, confirmer);
  view.show();
  view.appeared();
  EXPECT_FALSE(view.banner()->isHidden());
  EXPECT_TRUE(view.bannerStatus()->isHidden()) << "no keychain text for a broken seal";
  EXPECT_FALSE(view.bottomBar()->isEnabled());
  EnvVarRow* row = view.editor()->visibleRows().value(0);
  ASSERT_NE(row, nullptr);
  EXPECT_FALSE(row->valueField()->isEnabled());
  EXPECT_FALSE(view.editor()->nameField()->isEnabled());
  EXPECT_FALSE(view.editor()->addButton()->isEnabled());
  EXPECT_TRUE(row->revealButton()->isEnabled());

  EnvVaultCrypto::setKeyOverride(key);
  QTest::mouseClick(view.retryButton(), Qt::LeftButton);
  EXPECT_TRUE(store.state().isReady());
  EXPECT_TRUE(view.banner()->isHidden());
  EXPECT_TRUE(view.bottomBar()->isEnabled());
  EXPECT_TRUE(view.editor()->visibleRows().value(0)->valueField()->isEnabled());
}

TEST_F(EnvVaultViewTest, LockedByTheKeychainTheBannerSaysWhy) {
  ASSERT_TRUE(writeSealed(R"({"v":1,"vaults":[]})"));
  // No Secret Service on the bus: the key cannot be read, and the store locks with that status.
  qputenv("DBUS_SESSION_BUS_ADDRESS", QFile::encodeName("unix:path=" + testenv::home() + "/no-bus"));
  EnvVaultCrypto::setKeyOverride(std::nullopt);
  EnvVaultStore store;
  ASSERT_TRUE(store.state().lockedBy.has_value());
  ASSERT_TRUE(store.state().lockedBy->carriesStatus()) << store.state().lockedBy->textForm().toStdString();
  EnvVaultView view(store, auth, chooser, confirmer);
  view.show();
  view.appeared();
  EXPECT_FALSE(view.banner()->isHidden());
  EXPECT_FALSE(view.bannerStatus()->isHidden());
  EXPECT_EQ(view.bannerStatus()->text(), Keychain::failureText(store.state().lockedBy->status));
  EXPECT_FALSE(view.bannerStatus()->text().isEmpty());
}

// A vault file on disk that the keyring cannot open: the editor's column says the vaults are there
// but locked, and why, not that there are none yet.
TEST_F(EnvVaultViewTest, LockedWithAVaultOnDiskThePlaceholderSaysSo) {
  {
    EnvVaultStore writer;
    writer.create("Keys", VaultKind::generic);
  }
  qputenv("DBUS_SESSION_BUS_ADDRESS", QFile::encodeName("unix:path=" + testenv::home() + "/no-bus"));
  EnvVaultCrypto::setKeyOverride(std::nullopt);
  EnvVaultStore store;
  ASSERT_FALSE(store.state().isReady());
  ASSERT_TRUE(store.vaults().isEmpty());
  EnvVaultView view(store, auth, chooser, confirmer);
  view.show();
  view.appeared();
  ASSERT_TRUE(view.editor()->showsPlaceholder());
  EXPECT_EQ(view.editor()->placeholderTitle()->text(), localized("Vault Locked Placeholder Title"));
  const QString why = Keychain::failureText(store.state().lockedBy->status);
  EXPECT_EQ(view.editor()->placeholderHint()->text(), printfFormat(localized("Vault Locked Placeholder Hint"), {why}));
  EXPECT_FALSE(view.editor()->placeholderHint()->text().contains(localized("Vault Empty Hint")));

  EnvVaultCrypto::setKeyOverride(key);
  QTest::mouseClick(view.retryButton(), Qt::LeftButton);
  ASSERT_TRUE(store.state().isReady());
  ASSERT_EQ(store.vaults().size(), 1);
  EXPECT_EQ(view.editor()->placeholderTitle()->text(), localized("Vault No Selection")) << "opened, the vault is listed";
}

// No keyring service runs, though the bus could start one on demand: the first save cannot keep
// a key, and the banner says that no keyring service runs, not that a keyring is locked.
TEST_F(EnvVaultViewTest, WithNoKeyringRunningTheBannerSaysSo) {
  PrivateBus bus(QStringLiteral("/usr/share/dbus-1/services"));
  ASSERT_FALSE(bus.address().isEmpty()) << bus.failure().toStdString();
  qputenv("DBUS_SESSION_BUS_ADDRESS", bus.address().toUtf8());
  EnvVaultCrypto::setKeyOverride(std::nullopt);
  EnvVaultStore store;
  EnvVaultView view(store, auth, chooser, confirmer);
  view.show();
  view.appeared();
  store.create("API", VaultKind::generic);
  EXPECT_FALSE(view.banner()->isHidden());
  EXPECT_EQ(view.bannerStatus()->text(), QStringLiteral("No keyring service is running. Start one, then try again."))
      << (store.state().lockedBy ? store.state().lockedBy->textForm().toStdString() : std::string("not locked"));
}

TEST_F(EnvVaultViewTest, WithoutASecretServiceAFirstWindowOpensLockedAndItsHintIsWhole) {
  // No vault file yet and no Secret Service: nothing to load, but nothing could be saved either.
  qputenv("DBUS_SESSION_BUS_ADDRESS", QFile::encodeName("unix:path=" + testenv::home() + "/no-bus"));
  EnvVaultCrypto::setKeyOverride(std::nullopt);
  EnvVaultStore store;
  ASSERT_TRUE(store.state().isReady()) << "loading an absent file asks no keychain";
  EnvVaultView view(store, auth, chooser, confirmer);
  view.show();
  view.appeared();
  EXPECT_FALSE(view.banner()->isHidden()) << "the banner shows on opening, not after a lost creation";
  EXPECT_FALSE(view.bannerStatus()->isHidden());
  EXPECT_FALSE(view.bottomBar()->isEnabled()) << "no vault can be made while nothing can be saved";
  QLabel* hint = view.editor()->placeholderHint();
  EXPECT_EQ(view.editor()->placeholderTitle()->text(), localized("Vault Empty Title"));
  EXPECT_EQ(hint->text(), printfFormat(localized("Vault Empty Locked Hint"), {view.bannerStatus()->text()}))
      << "no invitation to make a vault that could not be saved";
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
  EXPECT_GE(hint->height(), hint->heightForWidth(hint->width())) << "every wrapped line fits";
  EXPECT_GT(hint->heightForWidth(hint->width()), hint->fontMetrics().height()) << "the hint wraps";

  EnvVaultCrypto::setKeyOverride(key);
  QTest::mouseClick(view.retryButton(), Qt::LeftButton);
  EXPECT_TRUE(view.banner()->isHidden());
  EXPECT_TRUE(view.bottomBar()->isEnabled());
}

TEST_F(EnvVaultViewTest, SetupRequestsShowTheWindowThenBumpTheirIntentOnTheNextTurn) {
  EnvVaultStore store;
  const int gateway = GatewaySetupIntent::shared().token();
  const int openRouter = OpenRouterSetupIntent::shared().token();
  QSignalSpy gatewaySpy(&GatewaySetupIntent::shared(), &SetupIntent::tokenChanged);
  EnvVaultWindowController::shared().showGatewaySetup(store);
  ASSERT_NE(EnvVaultWindowController::shared().window(), nullptr);
  EXPECT_TRUE(EnvVaultWindowController::shared().window()->isVisible());
  EXPECT_EQ(GatewaySetupIntent::shared().token(), gateway) << "not before the window is up";
  ASSERT_TRUE(testenv::waitUntil([&] { return GatewaySetupIntent::shared().token() == gateway + 1; }));
  EXPECT_EQ(gatewaySpy.count(), 1);
  EnvVaultWindowController::shared().showOpenRouterSetup(store);
  ASSERT_TRUE(testenv::waitUntil([&] { return OpenRouterSetupIntent::shared().token() == openRouter + 1; }));
  EXPECT_EQ(GatewaySetupIntent::shared().token(), gateway + 1);
}

TEST_F(EnvVaultViewTest, AddingAndDeleting) {
  EnvVaultStore store;
  const EnvVault first = store.create("First", VaultKind::generic);
  const EnvVault gateway = store.create("Gate", VaultKind::gateway);
  EnvVaultView view(store, auth, chooser, confirmer);
  view.show();
  view.select(gateway.id);
  EnvVaultEditor* editor = view.editor();
  editor->newKeyField()->setText("ANTHROPIC_BASE_URL");
  EXPECT_FALSE(editor->addButton()->isEnabled());
  EXPECT_EQ(editor->addButton()->toolTip(), localized("Vault Add Blocked Template"));
  QTest::keyClick(editor->newValueField(), Qt::Key_Return);
  EXPECT_TRUE(store.vault(gateway.id)->vars.isEmpty());
  editor->newKeyField()->setText(" MY_KEY");
  EXPECT_FALSE(editor->addButton()->isEnabled()) << "the key as typed breaks the rule";
  editor->newValueField()->setText("v");
  QTest::keyClick(editor->newValueField(), Qt::Key_Return);
  ASSERT_EQ(store.vault(gateway.id)->vars.size(), 1) << "Return adds under the trimmed key";
  EXPECT_EQ(store.vault(gateway.id)->vars[0].key, "MY_KEY");
  EXPECT_TRUE(editor->newKeyField()->text().isEmpty());

  QTest::mouseClick(editor->deleteButton(), Qt::LeftButton);
  EXPECT_FALSE(store.vault(gateway.id));
  EXPECT_EQ(view.selecionado(), first.id);
  QTest::mouseClick(editor->deleteButton(), Qt::LeftButton);
  EXPECT_TRUE(editor->showsPlaceholder());
  EXPECT_EQ(editor->placeholderTitle()->text(), localized("Vault Empty Title"));
}

// A vault that sync brought with held names: its row carries the held mark naming them, its
// editor the banner; Allow asks first (Cancel, the default, keeps them held) and only the answer
// lets them reach cards. Another vault shows neither.
TEST_F(EnvVaultViewTest, HeldNamesShowOnTheirVaultAndAllowAsksFirst) {
  EnvVaultStore store;
  const EnvVault plain = store.create("Plain", VaultKind::generic);
  EnvVault synced;
  synced.id = "team";
  synced.name = "Team";
  synced.createdAt = synced.updatedAt = QDateTime::currentDateTimeUtc();
  synced.vars = {EnvVar{QUuid::createUuid(), "PS0", "$(id)", true}, EnvVar{QUuid::createUuid(), "FLAG", "1", true}};
  store.applySynced(synced, {synced.vars[0].id});
  EnvVaultView view(store, auth, chooser, confirmer);
  view.show();
  const auto* teamRow = static_cast<VaultListRow*>(view.listRow("team"));
  ASSERT_TRUE(teamRow);
  EXPECT_TRUE(teamRow->showsHeldBadge());
  EXPECT_TRUE(teamRow->heldTooltip().contains("PS0"));
  EXPECT_FALSE(static_cast<VaultListRow*>(view.listRow(plain.id))->showsHeldBadge());
  EnvVaultEditor* editor = view.editor();
  view.select(plain.id);
  EXPECT_TRUE(editor->heldBanner()->isHidden());
  view.select("team");
  ASSERT_TRUE(editor->heldBanner()->isVisible());
  EXPECT_TRUE(editor->heldText()->text().contains("PS0"));
  EXPECT_FALSE(editor->heldText()->text().contains("FLAG"));

  for (const bool yes : {false, true}) {
    SCOPED_TRACE(yes ? "allowed" : "cancelled");
    ASSERT_TRUE(editor->allowHeldButton()->isEnabled());
    editor->allowHeldButton()->click();
    QPointer<ConfirmationSheet> question = editor->heldQuestion();
    ASSERT_TRUE(question);
    ASSERT_TRUE(testenv::waitUntil([&] { return question->isVisible(); }));
    EXPECT_TRUE(question->informativeText().contains("PS0"));
    EXPECT_EQ(question->defaultButton()->text(), localized("Cancel"));
    EXPECT_EQ(store.heldKeys("team"), QStringList{"PS0"}) << "nothing before the answer";
    for (QPushButton* button : question->buttons())
      if ((button->text() == localized("Cancel")) != yes) button->click();
    ASSERT_TRUE(testenv::waitUntil([&] { return question.isNull(); })) << "answered, it goes";
    EXPECT_EQ(store.heldKeys("team").isEmpty(), yes);
    EXPECT_EQ(editor->heldBanner()->isVisible(), !yes);
    EXPECT_EQ(teamRow->showsHeldBadge(), !yes);
  }
}

TEST_F(EnvVaultViewTest, WindowIsCentredFixedAndKeptAcrossCloses) {
  EnvVaultStore store;
  const EnvVault vault = store.create("Keys", VaultKind::generic);
  EnvVaultWindow window(new EnvVaultView(store, auth, chooser, confirmer));
  EXPECT_EQ(window.size(), QSize(760, 540));
  window.show();
  const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
  window.move(0, 0);
  window.centerOnScreenAt(area.center());
  EXPECT_LE(std::abs(window.frameGeometry().center().x() - area.center().x()), 2);
  EXPECT_LE(std::abs(window.frameGeometry().center().y() - area.center().y()), 2);
  EXPECT_EQ(window.view()->selecionado(), vault.id);
  window.close();
  EXPECT_FALSE(window.isVisible());
  window.show();
  EXPECT_EQ(window.view()->selecionado(), vault.id);
}

}  // namespace
