// The OpenRouter setup sheet offscreen against a loopback OpenRouter: the masked key, paste, the
// key test's answers (one held while the key changes, one after the sheet is gone), Create with a
// ready or a locked store, the key page, and the vault window presenting the sheet on request.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPointer>
#include <QPushButton>
#include <QSettings>
#include <QToolButton>

#include "app/gateways/gateway_http_fixture.h"
#include "app/vault/vault_store_fixture.h"
#include "gateways/open_router_catalog.h"
#include "gateways/open_router_setup_intent.h"
#include "gateways/open_router_vault.h"
#include "gateways/view/open_router_model_picker.h"
#include "gateways/view/open_router_setup_sheet.h"
#include "kit/localization_manager.h"
#include "kit/url_opener.h"
#include "platform/auth/device_owner_auth.h"
#include "support/test_env.h"
#include "vault/env_vault_store.h"
#include "vault/view/env_vault_view.h"
#include "vault/view/vault_delete_confirmer.h"
#include "vault/view/vault_file_chooser.h"

namespace {

class OpenRouterSheetTest : public VaultStoreFixture {
 protected:
  void SetUp() override {
    VaultStoreFixture::SetUp();
    LocalizationManager::shared().setCurrentLanguage(UILanguage::english);
    QSettings().setValue(OpenRouterVault::apiBaseURLKey, server.baseUrl() + "/api");
    OpenRouterCatalog::setFileOverride(testenv::home() + "/no-such-dir/models.json");
  }
  void TearDown() override {
    delete sheet.data();
    // The pickers' catalogue refresh against the stub ends before the test does.
    EXPECT_TRUE(testenv::waitUntil([this] { return catalog.state().kind != OpenRouterCatalog::State::Kind::loading; },
                                   testenv::kSlowWait));
    QSettings().remove(OpenRouterVault::apiBaseURLKey);
    OpenRouterCatalog::setFileOverride(std::nullopt);
    VaultStoreFixture::TearDown();
  }
  OpenRouterSetupSheet* make(EnvVaultStore& store) {
    sheet = new OpenRouterSetupSheet(store, [this](const EnvVault& vault) { created << vault; }, &catalog);
    sheet->show();
    return sheet;
  }
  void type(const QString& key) { sheet->keyField()->setText(key); }
  bool settled() {
    return testenv::waitUntil([this] { return sheet && !sheet->state().testando; }, testenv::kSlowWait);
  }

  LoopbackHttpServer::Response reply = answer(200, R"({"data": {"label": "mine", "limit": 10, "usage": 2}})");
  LoopbackHttpServer server{[this](const LoopbackHttpServer::Request& request) {
    return request.path.endsWith("/v1/key") ? reply : answer(404);
  }};
  OpenRouterCatalog catalog;
  QPointer<OpenRouterSetupSheet> sheet;
  QList<EnvVault> created;
};

TEST_F(OpenRouterSheetTest, BlankKeysEnableNeitherTestNorCreateAndTheKeyIsMasked) {
  EnvVaultStore store;
  make(store);
  EXPECT_EQ(sheet->size(), QSize(OpenRouterSetupSheet::kWidth, OpenRouterSetupSheet::kHeight));
  EXPECT_EQ(sheet->keyField()->echoMode(), QLineEdit::Password);
  EXPECT_TRUE(sheet->createButton()->isDefault());
  for (const char* key : {"", "   ", "\t\n"}) {
    type(key);
    EXPECT_FALSE(sheet->testButton()->isEnabled()) << key;
    EXPECT_FALSE(sheet->createButton()->isEnabled()) << key;
  }
  type("sk-or-1 ");
  EXPECT_TRUE(sheet->testButton()->isEnabled());
  EXPECT_TRUE(sheet->createButton()->isEnabled());
  // The default models stay selected while the catalogue is empty.
  EXPECT_EQ(sheet->modelPicker()->list()->currentData().toString(), "anthropic/claude-sonnet-4.5");
  EXPECT_EQ(sheet->fastModelPicker()->list()->currentData().toString(), "anthropic/claude-haiku-4.5");
}

TEST_F(OpenRouterSheetTest, PasteTakesTheClipboardTextTrimmed) {
  EnvVaultStore store;
  make(store);
  type("before");
  QGuiApplication::clipboard()->setMimeData(new QMimeData);  // no text
  sheet->pasteButton()->click();
  EXPECT_EQ(sheet->state().chave, "before");
  QGuiApplication::clipboard()->setText("  sk-or-pasted\n");
  sheet->pasteButton()->click();
  EXPECT_EQ(sheet->keyField()->text(), "sk-or-pasted");
  EXPECT_EQ(sheet->state().chave, "sk-or-pasted");
}

TEST_F(OpenRouterSheetTest, TestAnswersShowAsTheResult) {
  const struct {
    LoopbackHttpServer::Response response;
    QString text;
    bool good;
  } cases[] = {
      {answer(200, R"({"data": {"label": "mine", "limit": 10, "usage": 2}})"),
       OpenRouterKeyInfo{QString("mine"), 10.0, 2.0, std::nullopt}.summary().text, true},
      {answer(401), localized("OpenRouter Setup Test Rejected"), false},
      {answer(500), localizedFormat("OpenRouter Setup Test Failed", {"badStatus(500)"}), false},
  };
  EnvVaultStore store;
  for (const auto& c : cases) {
    reply = c.response;
    make(store);
    type(" sk-or-tested ");
    sheet->testButton()->click();
    EXPECT_FALSE(sheet->testButton()->isEnabled()) << "one test at a time";
    EXPECT_EQ(sheet->testButton()->text(), localized("OpenRouter Setup Testing"));
    ASSERT_TRUE(settled());
    EXPECT_EQ(sheet->resultLabel()->text(), c.text);
    EXPECT_FALSE(sheet->resultLabel()->isHidden());
    EXPECT_EQ(sheet->state().deuCerto, c.good);
    EXPECT_EQ(server.requests().last().headers.value("authorization"), "Bearer sk-or-tested");
    EXPECT_TRUE(sheet->createButton()->isEnabled()) << "a failed test does not block creation";
    delete sheet.data();
  }
}

TEST_F(OpenRouterSheetTest, AKeyEditedDuringAHeldTestDiscardsTheAnswer) {
  EnvVaultStore store;
  make(store);
  reply = answer(401, {}, 800);
  type("sk-or-old");
  sheet->testButton()->click();
  ASSERT_TRUE(testenv::waitUntil([this] { return !server.requests().isEmpty(); }, testenv::kSlowWait));
  type("sk-or-new");
  EXPECT_TRUE(sheet->state().testando);
  ASSERT_TRUE(settled());
  EXPECT_FALSE(sheet->state().resultado);
  EXPECT_TRUE(sheet->resultLabel()->isHidden());
  EXPECT_EQ(sheet->testButton()->text(), localized("OpenRouter Setup Test"));
}

TEST_F(OpenRouterSheetTest, ATestAnsweringAfterTheSheetIsGoneChangesNothing) {
  EnvVaultStore store;
  make(store);
  reply = answer(200, R"({"data": {}})", 800);
  type("sk-or-late");
  sheet->testButton()->click();
  ASSERT_TRUE(testenv::waitUntil([this] { return !server.requests().isEmpty(); }, testenv::kSlowWait));
  delete sheet.data();
  EXPECT_TRUE(testenv::waitUntil([this] { return server.openConnections() == 0; }, testenv::kSlowWait));
  EXPECT_TRUE(created.isEmpty());
}

TEST_F(OpenRouterSheetTest, CreateTwiceGivesTwoVaultsAndClosesTheSheet) {
  EnvVaultStore store;
  for (int round = 0; round < 2; ++round) {
    make(store);
    type("sk-or-made ");
    sheet->createButton()->click();
    EXPECT_TRUE(testenv::waitUntil([this] { return !sheet || !sheet->isVisible(); }, testenv::kSlowWait));
    delete sheet.data();
  }
  ASSERT_EQ(created.size(), 2);
  EXPECT_NE(created[0].id, created[1].id);
  EXPECT_EQ(store.vaults().size(), 2);
  const EnvVault vault = *store.vault(created[0].id);
  EXPECT_EQ(vault.kind, std::optional<VaultKind>(VaultKind::openRouter));
  QStringList shown;
  for (const EnvVar& variable : vault.vars) shown << variable.key + "=" + variable.value;
  EXPECT_EQ(shown, (QStringList{"ANTHROPIC_BASE_URL=" + server.baseUrl() + "/api", "ANTHROPIC_AUTH_TOKEN=sk-or-made",
                                "ANTHROPIC_API_KEY=", "CLAUDE_CODE_ENABLE_GATEWAY_MODEL_DISCOVERY=1",
                                "ANTHROPIC_MODEL=anthropic/claude-sonnet-4.5",
                                "ANTHROPIC_DEFAULT_HAIKU_MODEL=anthropic/claude-haiku-4.5"}));
}

TEST_F(OpenRouterSheetTest, ALockedStoreKeepsCreateDisabledButTestWorks) {
  ASSERT_TRUE(testenv::writeFile(path, "not a vault file"));
  EnvVaultStore store;
  ASSERT_FALSE(store.state().isReady());
  make(store);
  type("sk-or-1");
  EXPECT_FALSE(sheet->createButton()->isEnabled());
  EXPECT_TRUE(sheet->testButton()->isEnabled());
  sheet->criar();
  EXPECT_TRUE(created.isEmpty());
}

TEST_F(OpenRouterSheetTest, GetKeyOpensTheKeyPageOnTheSettingsHost) {
  QList<QUrl> opened;
  UrlOpener::setOpener([&](const QUrl& url) { opened << url; });
  EnvVaultStore store;
  make(store);
  sheet->getKeyButton()->click();
  UrlOpener::setOpener({});
  ASSERT_EQ(opened.size(), 1);
  EXPECT_EQ(opened.first().toString(), server.baseUrl() + "/keys");
}

class NoFiles : public VaultFileChooser {
 public:
  void chooseSaveLocation(QWidget*, const QString&, Answer answer) override { answer(std::nullopt); }
  void chooseFileToOpen(QWidget*, Answer answer) override { answer(std::nullopt); }
  void chooseEnvFile(QWidget*, Answer answer) override { answer(std::nullopt); }
};
class NoConfirm : public VaultDeleteConfirmer {
 public:
  void confirm(QWidget*, const QString&, std::function<void(bool)> answer) override { answer(false); }
};
class NoAuth : public DeviceOwnerAuth {
 public:
  Availability availability() override { return {true, std::nullopt}; }
  void authenticate(const QString&, Completion done) override { done(false, QString("no")); }
};

TEST_F(OpenRouterSheetTest, TheVaultWindowPresentsTheSheetForEachRequestWhileShown) {
  EnvVaultStore store;
  NoFiles chooser;
  NoConfirm confirmer;
  NoAuth auth;
  EnvVaultView view(store, auth, chooser, confirmer);
  VaultSheetFactories factories;
  factories.set(VaultSheetKind::openRouterSetup, [](const VaultSheetRequest& request) -> QDialog* {
    return new OpenRouterSetupSheet(
        request.store, [select = request.select](const EnvVault& vault) { select(vault.id); }, nullptr,
        request.parent);
  });
  view.setSheetFactories(factories);
  OpenRouterSetupIntent::shared().request();
  EXPECT_FALSE(view.openRouterSheet()) << "not while the view is hidden";
  view.show();
  QAction* entry = nullptr;
  for (QAction* action : view.newButton()->menu()->actions())
    if (action->text() == localized("Vault New OpenRouter")) entry = action;
  ASSERT_TRUE(entry);
  EXPECT_TRUE(entry->isEnabled());
  entry->trigger();
  ASSERT_TRUE(view.openRouterSheet());
  QPointer<QDialog> first = view.openRouterSheet();
  OpenRouterSetupIntent::shared().request();
  EXPECT_EQ(view.openRouterSheet(), first.data()) << "a request while showing changes nothing";
  auto* shown = qobject_cast<OpenRouterSetupSheet*>(first.data());
  ASSERT_TRUE(shown);
  shown->keyField()->setText("sk-or-window");
  shown->createButton()->click();
  ASSERT_EQ(store.vaults().size(), 1);
  EXPECT_EQ(view.selecionado(), store.vaults().first().id) << "the new vault is selected";
  // The shared catalogue's refresh against the stub ends before the test does.
  EXPECT_TRUE(testenv::waitUntil(
      [] { return OpenRouterCatalog::shared().state().kind != OpenRouterCatalog::State::Kind::loading; }, testenv::kSlowWait));
}

}  // namespace
