// The gateway setup sheet offscreen against a loopback gateway: the notice at test start, both
// tests' answers, answers dropped while inputs change, the catalogue feeding the model fields, the
// plain-http refusal, the preset popup, paste, Create (also during a test and with a locked
// store), closing during a test ending its connection, and the vault window presenting the sheet.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>

#include "app/gateways/gateway_http_fixture.h"
#include "app/vault/vault_store_fixture.h"
#include "gateways/cloud_setup_intent.h"
#include "gateways/gateway_catalog.h"
#include "gateways/gateway_setup_intent.h"
#include "gateways/open_router_setup_intent.h"
#include "gateways/view/gateway_model_field.h"
#include "gateways/view/gateway_preset_picker.h"
#include "gateways/view/gateway_vault_setup_sheet.h"
#include "kit/localization_manager.h"
#include "kit/theme.h"
#include "platform/auth/device_owner_auth.h"
#include "support/test_env.h"
#include "vault/env_vault_store.h"
#include "vault/view/env_vault_view.h"
#include "vault/view/vault_delete_confirmer.h"
#include "vault/view/vault_file_chooser.h"

namespace {

const QByteArray kThreeModels = R"({"object": "list", "data": [{"id": "m-one"}, {"id": "m-two"}, {"id": "m-three"}]})";
const QByteArray kToolUse =
    R"({"type": "message", "role": "assistant", "stop_reason": "tool_use",
        "content": [{"type": "tool_use", "id": "t1", "name": "get_time", "input": {}}]})";

class GatewaySheetTest : public VaultStoreFixture {
 protected:
  void SetUp() override {
    VaultStoreFixture::SetUp();
    LocalizationManager::shared().setCurrentLanguage(UILanguage::english);
    GatewayCatalog::setFileOverride(testenv::home() + "/no-such-dir/gateway-models.json");
  }
  void TearDown() override {
    delete sheet.data();
    EXPECT_TRUE(testenv::waitUntil(
        [this] { return catalog.state(server.baseUrl()).kind != GatewayCatalog::State::Kind::loading; },
        testenv::kSlowWait));
    EXPECT_TRUE(testenv::waitUntil([this] { return server.openConnections() == 0; }, testenv::kSlowWait));
    // The replies of tests cut short are deleted later: they go before the test ends, not at exit.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    GatewayCatalog::setFileOverride(std::nullopt);
    VaultStoreFixture::TearDown();
  }
  GatewayVaultSetupSheet* make(EnvVaultStore& store, GatewayPresetSections::SheetAvailable available = {}) {
    sheet = new GatewayVaultSetupSheet(store, [this](const EnvVault& vault) { created << vault; }, &catalog,
                                       std::move(available));
    sheet->show();
    return sheet;
  }
  void fill(const QString& url, const QString& key) {
    sheet->urlField()->setText(url);
    sheet->keyField()->setText(key);
  }
  bool tested() {
    return testenv::waitUntil([this] { return sheet && !sheet->state().testando; }, testenv::kSlowWait);
  }
  bool probed() {
    return testenv::waitUntil([this] { return sheet && !sheet->state().provando; }, testenv::kSlowWait);
  }
  static QColor colour(const QLabel* label) { return label->palette().color(QPalette::WindowText); }
  int requestsTo(const QByteArray& path) const {
    int count = 0;
    for (const auto& request : server.requests()) count += request.path == path;
    return count;
  }

  LoopbackHttpServer::Response models = answer(200, kThreeModels);
  LoopbackHttpServer::Response messages = answer(200, kToolUse);
  LoopbackHttpServer server{[this](const LoopbackHttpServer::Request& request) {
    if (request.path == "/v1/models") return models;
    if (request.path == "/v1/messages") return messages;
    return answer(404);
  }};
  GatewayCatalog catalog;
  QPointer<GatewayVaultSetupSheet> sheet;
  QList<EnvVault> created;
};

TEST_F(GatewaySheetTest, TestsPickAModelAndCreateAGatewayVault) {
  EnvVaultStore store;
  make(store);
  EXPECT_EQ(sheet->size(), QSize(480, 560));
  EXPECT_EQ(sheet->keyField()->echoMode(), QLineEdit::Password);
  EXPECT_FALSE(sheet->testButton()->isEnabled());
  EXPECT_FALSE(sheet->createButton()->isEnabled());
  models.delayMs = 300;
  fill(server.baseUrl() + "/v1/ ", "x");
  sheet->testButton()->click();
  EXPECT_EQ(sheet->testButton()->text(), localized("Gateway Setup Testing"));
  EXPECT_FALSE(sheet->testButton()->isEnabled());
  EXPECT_FALSE(sheet->noticeLabel()->isHidden()) << "the notice shows as soon as the test starts";
  EXPECT_EQ(sheet->noticeLabel()->text(), localizedFormat("Gateway Setup Test Trimmed", {server.baseUrl()}));
  ASSERT_TRUE(tested());
  EXPECT_EQ(sheet->resultLabel()->text(), localizedFormat("Gateway Setup Test Reachable", {"3"}));
  EXPECT_EQ(colour(sheet->resultLabel()), QColor(Theme::Colors::always()));
  EXPECT_EQ(sheet->urlField()->text(), server.baseUrl() + "/v1/ ") << "the URL keeps what was typed";
  EXPECT_EQ(server.requests().first().headers.value("authorization"), "Bearer x");
  ASSERT_TRUE(testenv::waitUntil([this] { return sheet->modelField()->listedIds().size() == 3; }, testenv::kSlowWait))
      << "the passed test refreshed the catalogue for the base";
  EXPECT_EQ(sheet->fastModelField()->listedIds(), sheet->modelField()->listedIds());
  EXPECT_FALSE(sheet->messageButton()->isEnabled()) << "no model yet";
  QMenu* menu = sheet->modelField()->listButton()->menu();
  menu->popup(sheet->mapToGlobal(QPoint(0, 0)));
  const QList<QAction*> items = menu->actions();
  auto chosen = std::find_if(items.begin(), items.end(), [](QAction* a) { return a->text() == "m-two"; });
  ASSERT_NE(chosen, items.end());
  (*chosen)->trigger();
  menu->hide();
  EXPECT_EQ(sheet->state().modelo, "m-two");
  ASSERT_TRUE(sheet->messageButton()->isEnabled());
  sheet->messageButton()->click();
  ASSERT_TRUE(probed());
  EXPECT_EQ(sheet->messageResultLabel()->text(), localized("Gateway Setup Message Probe Ok"));
  EXPECT_EQ(colour(sheet->messageResultLabel()), QColor(Theme::Colors::always()));
  sheet->createButton()->click();
  ASSERT_EQ(created.size(), 1);
  EXPECT_FALSE(sheet->isVisible()) << "Create closes the sheet";
  EXPECT_EQ(sheet->result(), QDialog::Accepted);
  QStringList pairs;
  for (const EnvVar& var : created.first().vars) pairs << var.key + "=" + var.value;
  EXPECT_EQ(pairs, (QStringList{"ANTHROPIC_BASE_URL=" + server.baseUrl(), "ANTHROPIC_AUTH_TOKEN=x", "ANTHROPIC_API_KEY=",
                                "CLAUDE_CODE_ENABLE_GATEWAY_MODEL_DISCOVERY=1", "ANTHROPIC_MODEL=m-two"}));
  EXPECT_EQ(created.first().name, localized("Vault Gateway Default Name"));
  EXPECT_EQ(store.vaults().size(), 1);
}

TEST_F(GatewaySheetTest, FailingAnswersShowInTheDenyColour) {
  const struct {
    LoopbackHttpServer::Response models;
    LoopbackHttpServer::Response messages;
    QString reachLine;
    QString messageLine;
  } cases[] = {
      {answer(404), answer(404), localized("Gateway Setup Test No List"), localized("Gateway Setup Message Probe No Route")},
      {answer(200, kThreeModels), answer(404), localizedFormat("Gateway Setup Test Reachable", {"3"}),
       localized("Gateway Setup Message Probe No Route Speaks")},
      {answer(401), answer(500, "{}"), localized("Gateway Setup Test Rejected"),
       localizedFormat("Gateway Setup Test Failed", {"500"})},
      {answer(200, R"({"data": []})"), answer(200, R"({"hello": 1})"),
       localized("Gateway Setup Test Reachable No Models"), localized("Gateway Setup Message Probe Not Anthropic")},
  };
  for (const auto& c : cases) {
    EnvVaultStore store;
    make(store);
    models = c.models;
    messages = c.messages;
    fill(server.baseUrl(), "k");
    sheet->testButton()->click();
    ASSERT_TRUE(tested());
    EXPECT_EQ(sheet->resultLabel()->text(), c.reachLine);
    sheet->modelField()->onChanged("m");
    sheet->messageButton()->click();
    ASSERT_TRUE(probed());
    EXPECT_EQ(sheet->messageResultLabel()->text(), c.messageLine);
    EXPECT_EQ(colour(sheet->messageResultLabel()), QColor(Theme::Colors::deny()));
    delete sheet.data();
  }
}

TEST_F(GatewaySheetTest, TypingDuringATestDropsItsAnswerAndClearsTheLines) {
  EnvVaultStore store;
  make(store);
  fill(server.baseUrl(), "k");
  sheet->testButton()->click();
  ASSERT_TRUE(tested());
  ASSERT_FALSE(sheet->resultLabel()->isHidden());
  models.delayMs = 400;
  sheet->testButton()->click();
  sheet->modelField()->onChanged("typed model");
  sheet->keyField()->setText("k2");
  EXPECT_TRUE(sheet->resultLabel()->isHidden()) << "earlier lines vanish at once";
  ASSERT_TRUE(tested());
  EXPECT_TRUE(sheet->resultLabel()->isHidden()) << "the answer for the old key is dropped";
  EXPECT_EQ(sheet->testButton()->text(), localized("Gateway Setup Test"));
  EXPECT_FALSE(sheet->state().deuCerto);
}

TEST_F(GatewaySheetTest, TypingAModelDuringTheMessageTestDropsOnlyThatAnswer) {
  EnvVaultStore store;
  make(store);
  fill(server.baseUrl(), "k");
  sheet->modelField()->onChanged("m");
  messages.delayMs = 300;
  models.delayMs = 300;
  sheet->testButton()->click();
  sheet->messageButton()->click();
  sheet->modelField()->onChanged("m2");
  ASSERT_TRUE(tested());
  ASSERT_TRUE(probed());
  EXPECT_FALSE(sheet->resultLabel()->isHidden()) << "a model edit keeps the reachability answer";
  EXPECT_TRUE(sheet->messageResultLabel()->isHidden());
  EXPECT_EQ(sheet->messageButton()->text(), localized("Gateway Setup Message Probe"));
}

TEST_F(GatewaySheetTest, PlainHttpToAnotherMachineIsRefusedBeforeAnythingIsSent) {
  EnvVaultStore store;
  make(store);
  fill("http://10.99.0.1:11434", "x");
  sheet->modelField()->onChanged("m");
  EXPECT_FALSE(sheet->refusedLabel()->isHidden());
  EXPECT_EQ(sheet->refusedLabel()->text(), localized("Gateway Setup Plain Http Refused"));
  EXPECT_FALSE(sheet->testButton()->isEnabled());
  EXPECT_FALSE(sheet->messageButton()->isEnabled());
  EXPECT_FALSE(sheet->createButton()->isEnabled());
  sheet->testar();
  sheet->provar();
  sheet->criar();
  EXPECT_FALSE(sheet->state().testando || sheet->state().provando);
  EXPECT_TRUE(created.isEmpty());
  fill(server.baseUrl(), "x");
  EXPECT_TRUE(sheet->refusedLabel()->isHidden());
  EXPECT_TRUE(sheet->testButton()->isEnabled());
}

// The line comes as the URL is typed, in either language, and goes with the user part.
TEST_F(GatewaySheetTest, AUserOrPasswordInTheUrlIsSaidToBeUnused) {
  for (const UILanguage language : {UILanguage::english, UILanguage::portuguese}) {
    LocalizationManager::shared().setCurrentLanguage(language);
    EnvVaultStore store;
    delete sheet.data();
    make(store);
    const QString typed = server.baseUrl().replace("http://", "http://user:secret@");
    QString shown;
    for (const QChar c : typed) {
      shown += c;
      sheet->urlField()->setText(shown);
      if (shown.endsWith("@1")) break;
    }
    const auto* line = sheet->findChild<QLabel*>(QStringLiteral("gatewaySetupUrlCredentials"));
    ASSERT_NE(line, nullptr);
    EXPECT_FALSE(line->isHidden()) << shown.toStdString();
    EXPECT_EQ(line->text(), localized("Gateway Setup Url Credentials Unused"));
    EXPECT_NE(line->text(), "Gateway Setup Url Credentials Unused");
    sheet->urlField()->setText(server.baseUrl());
    EXPECT_TRUE(line->isHidden());
  }
  LocalizationManager::shared().setCurrentLanguage(UILanguage::english);
}

TEST_F(GatewaySheetTest, BadUrlsDisableBothTests) {
  EnvVaultStore store;
  make(store);
  for (const QString& url : {QString("http://127.0.0.1") + QChar(0) + ":4000", "https://example.com/" + QString(8192, 'a'),
                             QString("file:///etc/passwd"), QString("127.0.0.1:4000")}) {
    fill(url, "k");
    sheet->modelField()->onChanged("m");
    EXPECT_FALSE(sheet->testButton()->isEnabled()) << url.left(40).toStdString();
    EXPECT_FALSE(sheet->messageButton()->isEnabled()) << url.left(40).toStdString();
    EXPECT_FALSE(sheet->createButton()->isEnabled()) << url.left(40).toStdString();
    EXPECT_TRUE(sheet->modelField()->listButton()->isHidden());
  }
}

TEST_F(GatewaySheetTest, AListingOverTheBodyCapGivesNoList) {
  EnvVaultStore store;
  make(store);
  QByteArray huge = "{\"data\": [";
  huge += QByteArray(50 * 1024 * 1024, ' ');
  huge += "]}";
  models = answer(200, huge);
  fill(server.baseUrl(), "k");
  sheet->testButton()->click();
  ASSERT_TRUE(tested());
  EXPECT_EQ(sheet->resultLabel()->text(), localized("Gateway Setup Test No List"));
}

TEST_F(GatewaySheetTest, ClosingDuringATestEndsItsConnection) {
  EnvVaultStore store;
  make(store);
  models.delayMs = 20000;
  fill(server.baseUrl(), "k");
  sheet->testButton()->click();
  ASSERT_TRUE(testenv::waitUntil([this] { return server.openConnections() > 0; }, testenv::kSlowWait));
  delete sheet.data();
  EXPECT_TRUE(testenv::waitUntil([this] { return server.openConnections() == 0; }, testenv::kSlowWait))
      << "the sheet's going aborts its request";
}

TEST_F(GatewaySheetTest, CreateDuringATestStoresTheVaultAndCloses) {
  EnvVaultStore store;
  make(store);
  models.delayMs = 400;
  fill(server.baseUrl(), "k");
  sheet->nameField()->setText("  Lab  ");
  sheet->testButton()->click();
  ASSERT_TRUE(sheet->createButton()->isEnabled());
  sheet->createButton()->click();
  ASSERT_EQ(created.size(), 1);
  EXPECT_EQ(created.first().name, "Lab");
  EXPECT_EQ(created.first().vars.size(), 4) << "no model, no fast model: the four pairs";
  EXPECT_FALSE(sheet->isVisible());
  ASSERT_TRUE(tested()) << "the test still ends";
  EXPECT_EQ(created.size(), 1) << "its late answer changes nothing";
  EXPECT_FALSE(sheet->isVisible());
}

TEST_F(GatewaySheetTest, ALockedStoreKeepsCreateDisabledButTestsWork) {
  ASSERT_TRUE(testenv::writeFile(path, "not a vault file"));
  EnvVaultStore store;
  ASSERT_FALSE(store.state().isReady());
  make(store);
  fill(server.baseUrl(), "k");
  EXPECT_TRUE(sheet->testButton()->isEnabled());
  EXPECT_FALSE(sheet->createButton()->isEnabled());
  sheet->criar();
  EXPECT_TRUE(created.isEmpty());
}

TEST_F(GatewaySheetTest, PasteTakesTheClipboardTextTrimmed) {
  EnvVaultStore store;
  make(store);
  sheet->keyField()->setText("old");
  QApplication::clipboard()->clear();
  sheet->pasteButton()->click();
  EXPECT_EQ(sheet->keyField()->text(), "old") << "no text on the clipboard changes nothing";
  QApplication::clipboard()->setText(" \tsk-pasted\n");
  sheet->pasteButton()->click();
  EXPECT_EQ(sheet->keyField()->text(), "sk-pasted");
  EXPECT_EQ(sheet->state().chave, "sk-pasted");
  QApplication::clipboard()->clear();
}

TEST_F(GatewaySheetTest, APickedPresetFillsTheUrlAndABlankName) {
  EnvVaultStore store;
  make(store);
  for (const QString& typedName : {QString(), QString("Mine")}) {
    sheet->nameField()->setText(typedName);
    sheet->keyField()->setText("k");
    sheet->browseButton()->click();
    GatewayPresetPicker* picker = sheet->presetPicker();
    ASSERT_TRUE(picker);
    EXPECT_TRUE(picker->searchField()->text().isEmpty());
    auto* ollama = picker->findChild<QPushButton*>("gatewayPreset:ollama");
    ASSERT_TRUE(ollama);
    ollama->click();
    EXPECT_TRUE(testenv::waitUntil([this] { return !sheet->presetPicker(); }, testenv::kSlowWait)) << "the popup closes";
    EXPECT_EQ(sheet->urlField()->text(), "http://localhost:11434");
    EXPECT_EQ(sheet->nameField()->text(), typedName.isEmpty() ? "Ollama" : typedName);
    EXPECT_EQ(sheet->keyField()->text(), "k");
    EXPECT_TRUE(sheet->testButton()->isEnabled());
    sheet->urlField()->clear();
  }
}

TEST_F(GatewaySheetTest, AnOwnSheetPresetClosesTheSheetAndAsksForThatSheet) {
  const struct {
    const char* row;
    bool openRouter;
    VaultKind cloud;
  } cases[] = {{"gatewayPreset:openrouter", true, VaultKind::bedrock},
               {"gatewayPreset:bedrock", false, VaultKind::bedrock},
               {"gatewayPreset:vertex", false, VaultKind::vertex}};
  for (const auto& c : cases) {
    EnvVaultStore store;
    make(store);
    const int openRouterBefore = OpenRouterSetupIntent::shared().token();
    const int cloudBefore = CloudSetupIntent::shared().token();
    bool closedFirst = false;
    QObject watch;
    const auto seen = [&] { closedFirst = sheet && !sheet->isVisible(); };
    QObject::connect(&OpenRouterSetupIntent::shared(), &SetupIntent::tokenChanged, &watch, seen);
    QObject::connect(&CloudSetupIntent::shared(), &SetupIntent::tokenChanged, &watch, seen);
    sheet->browseButton()->click();
    ASSERT_TRUE(sheet->presetPicker());
    auto* row = sheet->presetPicker()->findChild<QPushButton*>(c.row);
    ASSERT_TRUE(row) << c.row;
    row->click();
    EXPECT_TRUE(closedFirst) << c.row << ": the sheet closes before the other sheet is asked for";
    EXPECT_EQ(OpenRouterSetupIntent::shared().token(), openRouterBefore + (c.openRouter ? 1 : 0)) << c.row;
    EXPECT_EQ(CloudSetupIntent::shared().token(), cloudBefore + (c.openRouter ? 0 : 1)) << c.row;
    if (!c.openRouter) {
      EXPECT_EQ(CloudSetupIntent::shared().kind(), c.cloud);
    }
    EXPECT_TRUE(created.isEmpty());
    delete sheet.data();
  }
}

TEST_F(GatewaySheetTest, AnUnavailableOwnSheetIsListedAsUnsupportedAndIgnoresClicks) {
  EnvVaultStore store;
  make(store, [](const std::optional<VaultKind>& kind) { return kind.has_value(); });
  sheet->browseButton()->click();
  GatewayPresetPicker* picker = sheet->presetPicker();
  ASSERT_TRUE(picker);
  EXPECT_FALSE(picker->findChild<QPushButton*>("gatewayPreset:openrouter"));
  QWidget* row = picker->findChild<QWidget*>("gatewayPresetUnsupported:openrouter");
  ASSERT_TRUE(row);
  QStringList texts;
  for (const QLabel* label : row->findChildren<QLabel*>()) texts << label->text();
  EXPECT_TRUE(texts.contains(localized("Gateway Preset Sheet Missing"))) << texts.join('|').toStdString();
  EXPECT_EQ(picker->sectionTitles().last(), localized("Gateway Preset Section Unsupported").toUpper());
}

TEST_F(GatewaySheetTest, ThePickerFollowsTheSearch) {
  std::optional<GatewayPreset> picked;
  std::optional<std::optional<VaultKind>> own;
  GatewayPresetPicker picker([&](const GatewayPreset& preset) { picked = preset; },
                             [&](std::optional<VaultKind> kind) { own = kind; });
  const QStringList all{localized("Gateway Preset Section Local").toUpper(), localized("Gateway Preset Section Remote").toUpper(),
                        localized("Gateway Preset Section Other").toUpper()};
  EXPECT_EQ(picker.sectionTitles(), all);
  picker.searchField()->setText("11434");
  EXPECT_TRUE(picker.sectionTitles().isEmpty()) << "URLs are not searched";
  picker.searchField()->setText("ai");
  EXPECT_EQ(picker.sectionTitles(), (QStringList{all[1], all[2]}));
  picker.searchField()->clear();
  EXPECT_EQ(picker.sectionTitles(), all);
  picker.findChild<QPushButton*>("gatewayPreset:lmstudio")->click();
  ASSERT_TRUE(picked);
  EXPECT_EQ(picked->baseURL, "http://localhost:1234");
  EXPECT_FALSE(own);
  picker.findChild<QPushButton*>("gatewayPreset:openrouter")->click();
  ASSERT_TRUE(own);
  EXPECT_EQ(*own, std::nullopt);
}

class GatewaySheetNoFiles : public VaultFileChooser {
 public:
  void chooseSaveLocation(QWidget*, const QString&, Answer answer) override { answer(std::nullopt); }
  void chooseFileToOpen(QWidget*, Answer answer) override { answer(std::nullopt); }
  void chooseEnvFile(QWidget*, Answer answer) override { answer(std::nullopt); }
};
class GatewaySheetNoConfirm : public VaultDeleteConfirmer {
 public:
  void confirm(QWidget*, const QString&, std::function<void(bool)> answer) override { answer(false); }
};
class GatewaySheetNoAuth : public DeviceOwnerAuth {
 public:
  Availability availability() override { return {true, std::nullopt}; }
  void authenticate(const QString&, Completion done) override { done(false, QString("no")); }
};

TEST_F(GatewaySheetTest, TheVaultWindowPresentsOneSheetAndSelectsTheNewVault) {
  EnvVaultStore store;
  GatewaySheetNoFiles chooser;
  GatewaySheetNoConfirm confirmer;
  GatewaySheetNoAuth auth;
  EnvVaultView view(store, auth, chooser, confirmer);
  VaultSheetFactories factories;
  factories.set(VaultSheetKind::gatewaySetup, [this](const VaultSheetRequest& request) -> QDialog* {
    return new GatewayVaultSetupSheet(
        request.store, [select = request.select](const EnvVault& vault) { select(vault.id); }, &catalog, {},
        request.parent);
  });
  view.setSheetFactories(factories);
  view.show();
  QAction* entry = nullptr;
  for (QAction* action : view.newButton()->menu()->actions())
    if (action->text() == localized("Vault New Gateway")) entry = action;
  ASSERT_TRUE(entry);
  EXPECT_TRUE(entry->isEnabled());
  entry->trigger();
  QPointer<QDialog> first = view.sheet(VaultSheetKind::gatewaySetup);
  ASSERT_TRUE(first);
  GatewaySetupIntent::shared().request();
  EXPECT_EQ(view.sheet(VaultSheetKind::gatewaySetup), first.data()) << "a request while showing keeps that sheet";
  auto* shown = qobject_cast<GatewayVaultSetupSheet*>(first.data());
  ASSERT_TRUE(shown);
  shown->urlField()->setText(server.baseUrl());
  shown->keyField()->setText("k");
  shown->createButton()->click();
  ASSERT_EQ(store.vaults().size(), 1);
  EXPECT_EQ(view.selecionado(), store.vaults().first().id) << "the new vault is selected";
}

}  // namespace
