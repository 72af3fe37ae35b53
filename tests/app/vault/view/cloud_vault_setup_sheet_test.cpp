// The Bedrock and Vertex setup sheet, offscreen, over a real store with a fixed key and the fake
// agent CLI: what Create stores, when Create and Test are allowed, a paste filling the form, the
// test's answers with the form's secrets hidden in a failure, a closed sheet ending its run, and
// the vault window presenting the sheet on each change of the cloud setup intent.
#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <csignal>
#include <gtest/gtest.h>

#include "app/vault/vault_store_fixture.h"
#include "gateways/cloud_setup_intent.h"
#include "kit/localization_manager.h"
#include "platform/auth/device_owner_auth.h"
#include "vault/view/cloud_vault_setup_sheet.h"
#include "vault/view/env_paste_importer.h"
#include "vault/view/env_vault_view.h"
#include "vault/view/templates/cloud_model_field.h"
#include "vault/view/vault_delete_confirmer.h"
#include "vault/view/vault_file_chooser.h"

namespace {

class CloudSheetAuth : public DeviceOwnerAuth {
 public:
  Availability availability() override { return {true, std::nullopt}; }
  void authenticate(const QString&, Completion done) override { done(false, QString("no")); }
};
class CloudSheetChooser : public VaultFileChooser {
 public:
  void chooseSaveLocation(QWidget*, const QString&, Answer answer) override { answer(std::nullopt); }
  void chooseFileToOpen(QWidget*, Answer answer) override { answer(std::nullopt); }
  void chooseEnvFile(QWidget*, Answer answer) override { answer(std::nullopt); }
};
class CloudSheetConfirmer : public VaultDeleteConfirmer {
 public:
  void confirm(QWidget*, const QString&, std::function<void(bool)> answer) override { answer(false); }
};

class CloudVaultSetupSheetTest : public VaultStoreFixture {
 protected:
  void SetUp() override {
    VaultStoreFixture::SetUp();
    ASSERT_TRUE(testenv::installFakeAgent());
    QDir(testenv::home() + "/.fake-claude").removeRecursively();
  }

  static EnvPairList pairsOf(const EnvVault& vault) {
    EnvPairList pairs;
    for (const EnvVar& var : vault.vars) pairs.append({var.key, var.value});
    return pairs;
  }
  static void type(QLineEdit* field, const QString& text) {
    field->clear();
    QTest::keyClicks(field, text);
  }
  // The one record the fake agent wrote, or nothing.
  static QJsonObject fakeRecord() {
    const QDir records(testenv::home() + "/.fake-claude");
    const QStringList files = records.entryList({"*.json"}, QDir::Files);
    if (files.size() != 1) return {};
    QJsonObject object = QJsonDocument::fromJson(testenv::readFile(records.filePath(files[0]))).object();
    object.insert("pid", files[0].section('.', 0, 0).toLongLong());
    return object;
  }
  static bool running(qint64 pid) { return pid > 0 && ::kill(static_cast<pid_t>(pid), 0) == 0; }
};

TEST_F(CloudVaultSetupSheetTest, CreateStoresExactlyTheTemplatesPairs) {
  const struct {
    const char* name;
    VaultKind kind;
    std::function<void(CloudVaultSetupSheet&)> fill;
    const char* vaultName;
    EnvPairList pairs;
  } cases[] = {
      {"an empty Bedrock form", VaultKind::bedrock, [](CloudVaultSetupSheet& sheet) { type(sheet.nameField(), "   "); },
       "Bedrock Vault Default Name", {{"CLAUDE_CODE_USE_BEDROCK", "1"}}},
      {"Bedrock with region, profile and a typed model", VaultKind::bedrock,
       [](CloudVaultSetupSheet& sheet) {
         type(sheet.regionField(), " eu-west-1 ");
         type(sheet.field("AWS_PROFILE"), "work");
         QTest::keyClicks(sheet.modelField()->field(), " anthropic.claude-x ");
         type(sheet.nameField(), " Team ");
       },
       "Team",
       {{"CLAUDE_CODE_USE_BEDROCK", "1"},
        {"AWS_REGION", "eu-west-1"},
        {"AWS_PROFILE", "work"},
        {"ANTHROPIC_MODEL", " anthropic.claude-x "}}},
      {"Vertex with a project and no region", VaultKind::vertex,
       [](CloudVaultSetupSheet& sheet) { type(sheet.field("ANTHROPIC_VERTEX_PROJECT_ID"), "proj"); },
       "Vertex Vault Default Name",
       {{"CLAUDE_CODE_USE_VERTEX", "1"}, {"CLOUD_ML_REGION", "global"}, {"ANTHROPIC_VERTEX_PROJECT_ID", "proj"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EnvVaultStore store;
    std::optional<EnvVault> created;
    CloudVaultSetupSheet sheet(store, c.kind, [&](const EnvVault& vault) { created = vault; });
    sheet.show();
    c.fill(sheet);
    ASSERT_TRUE(sheet.createButton()->isEnabled());
    sheet.createButton()->click();
    ASSERT_TRUE(created);
    EXPECT_EQ(created->kind, c.kind);
    EXPECT_EQ(created->name, localized(c.vaultName));
    EXPECT_EQ(pairsOf(*created), c.pairs);
    EXPECT_EQ(pairsOf(*store.vault(created->id)), c.pairs) << "stored";
    EXPECT_FALSE(sheet.isVisible());
  }
}

TEST_F(CloudVaultSetupSheetTest, VertexNeedsAProjectAndALockedStoreDisablesBoth) {
  EnvVaultStore store;
  CloudVaultSetupSheet vertex(store, VaultKind::vertex, {});
  vertex.show();
  EXPECT_FALSE(vertex.createButton()->isEnabled());
  EXPECT_FALSE(vertex.testButton()->isEnabled());
  type(vertex.field("ANTHROPIC_VERTEX_PROJECT_ID"), " \t ");
  EXPECT_FALSE(vertex.createButton()->isEnabled()) << "spaces and tabs are no project";
  type(vertex.field("ANTHROPIC_VERTEX_PROJECT_ID"), "p");
  EXPECT_TRUE(vertex.createButton()->isEnabled());
  EXPECT_TRUE(vertex.testButton()->isEnabled());
  EXPECT_EQ(vertex.regionPicker()->currentIndex(), -1) << "no region picked at first";

  {
    EnvVaultStore writer;
    writer.create("Keys", VaultKind::generic);
  }
  EnvVaultCrypto::setKeyOverride(QByteArray(32, '\x01'));  // the wrong key: the store stays locked
  EnvVaultStore locked;
  ASSERT_FALSE(locked.state().isReady());
  CloudVaultSetupSheet bedrock(locked, VaultKind::bedrock, [](const EnvVault&) { ADD_FAILURE() << "created"; });
  type(bedrock.regionField(), "eu-west-1");
  EXPECT_FALSE(bedrock.createButton()->isEnabled());
  EXPECT_FALSE(bedrock.testButton()->isEnabled());
  bedrock.criar();
  bedrock.testar();
  EXPECT_FALSE(bedrock.testando());
}

TEST_F(CloudVaultSetupSheetTest, SecretFieldsAreMaskedAndPickedModelsTakeThePrefix) {
  EnvVaultStore store;
  CloudVaultSetupSheet sheet(store, VaultKind::bedrock, {});
  for (const char* key : {"AWS_BEARER_TOKEN_BEDROCK", "AWS_SECRET_ACCESS_KEY", "AWS_SESSION_TOKEN"})
    EXPECT_EQ(sheet.field(key)->echoMode(), QLineEdit::Password) << key;
  EXPECT_EQ(sheet.field("AWS_ACCESS_KEY_ID")->echoMode(), QLineEdit::Normal);
  for (QAbstractButton* segment : sheet.prefixButtons()->buttons())
    if (segment->text() == "eu") segment->click();
  sheet.modelField()->pick("anthropic.claude-opus-5");
  EXPECT_EQ(sheet.form().modelo, "eu.anthropic.claude-opus-5");
  EXPECT_EQ(sheet.modelField()->text(), "eu.anthropic.claude-opus-5");
  sheet.fastModelField()->pick("eu.anthropic.claude-haiku");
  EXPECT_EQ(sheet.form().modeloRapido, "eu.anthropic.claude-haiku");
}

TEST_F(CloudVaultSetupSheetTest, APasteFillsTheFormAndATestRunsTheAgentWithIt) {
  EnvVaultStore store;
  std::optional<EnvVault> created;
  CloudVaultSetupSheet sheet(store, VaultKind::bedrock, [&](const EnvVault& vault) { created = vault; });
  sheet.show();
  sheet.pasteOpenButton()->click();
  ASSERT_TRUE(sheet.importer());
  QApplication::clipboard()->setText(
      "export AWS_REGION=eu-west-1\nexport AWS_PROFILE=work\nANTHROPIC_MODEL=us-gov.anthropic.claude-sonnet-4-6\n"
      "CLOUD_ML_REGION=x\nANTHROPIC_AUTH_TOKEN=t\n");
  sheet.importer()->pasteButton()->click();
  EXPECT_EQ(sheet.importer()->foundLabel()->text(), printfFormat(localized("Env Paste Found"), {"3", "2"}));
  EXPECT_EQ(sheet.importer()->otherProviderLabel()->text(),
            printfFormat(localized("Env Paste Other Provider"), {"CLOUD_ML_REGION, ANTHROPIC_AUTH_TOKEN"}));
  sheet.importer()->importButton()->click();
  EXPECT_EQ(sheet.regionField()->text(), "eu-west-1");
  EXPECT_EQ(sheet.field("AWS_PROFILE")->text(), "work");
  EXPECT_EQ(sheet.form().prefixo, "us-gov") << "not the shorter us";
  EXPECT_EQ(sheet.prefixButtons()->checkedButton()->text(), "us-gov");
  EXPECT_EQ(sheet.modelField()->text(), "us-gov.anthropic.claude-sonnet-4-6");

  sheet.testButton()->click();
  EXPECT_TRUE(sheet.testando());
  EXPECT_EQ(sheet.testButton()->text(), localized("Gateway Setup Testing"));
  EXPECT_FALSE(sheet.testButton()->isEnabled());
  EXPECT_TRUE(sheet.createButton()->isEnabled()) << "Create stays enabled during a test";
  ASSERT_TRUE(testenv::waitUntil([&] { return !sheet.testando(); }, std::chrono::seconds(60)));
  EXPECT_EQ(sheet.resultLabel()->text(), localized("Cloud Setup Test Ok"));
  EXPECT_TRUE(sheet.resultLabel()->property("ok").toBool());
  const QJsonObject record = fakeRecord();
  QStringList argv;
  for (const QJsonValue& arg : record.value("argv").toArray()) argv.append(arg.toString());
  EXPECT_EQ(argv.mid(1), (QStringList{"-p", "Reply with the single word: ok", "--output-format", "text", "--model",
                                      "us-gov.anthropic.claude-sonnet-4-6"}));
  QStringList env;
  for (const QJsonValue& item : record.value("env").toArray()) env.append(item.toString());
  EXPECT_TRUE(env.contains("AWS_REGION=eu-west-1"));
  EXPECT_TRUE(env.contains("CLAUDE_CODE_USE_BEDROCK=1"));
  EXPECT_TRUE(store.vaults().isEmpty()) << "a test stores nothing";
}

TEST_F(CloudVaultSetupSheetTest, AFailureEchoingTheFormsSecretsShowsBullets) {
  EnvVaultStore store;
  CloudVaultSetupSheet sheet(store, VaultKind::bedrock, {});
  type(sheet.field("AWS_SECRET_ACCESS_KEY"), "wJalrXUtnFEMI-secret");
  type(sheet.field("AWS_ACCESS_KEY_ID"), "AKIAEXAMPLEKEY");
  qputenv("FAKE_CLAUDE_OUT", "");
  qputenv("FAKE_CLAUDE_ERR", "denied for AKIAEXAMPLEKEY with wJalrXUtnFEMI-secret\n");
  qputenv("FAKE_CLAUDE_STATUS", "1");
  sheet.testar();
  const bool finished = testenv::waitUntil([&] { return !sheet.testando(); }, std::chrono::seconds(60));
  qunsetenv("FAKE_CLAUDE_OUT");
  qunsetenv("FAKE_CLAUDE_ERR");
  qunsetenv("FAKE_CLAUDE_STATUS");
  ASSERT_TRUE(finished);
  const QString shown = sheet.resultLabel()->text();
  EXPECT_FALSE(shown.contains("wJalrXUtnFEMI-secret")) << shown.toStdString();
  EXPECT_FALSE(shown.contains("AKIAEXAMPLEKEY")) << shown.toStdString();
  EXPECT_TRUE(shown.contains("denied for")) << shown.toStdString();
  EXPECT_TRUE(shown.contains(QChar(0x2022)));
  EXPECT_EQ(sheet.resultLabel()->textFormat(), Qt::PlainText);
  EXPECT_FALSE(sheet.resultLabel()->property("ok").toBool());
}

TEST_F(CloudVaultSetupSheetTest, ClosingTheSheetEndsARunningTest) {
  EnvVaultStore store;
  auto* sheet = new CloudVaultSetupSheet(store, VaultKind::bedrock, {});
  sheet->setAttribute(Qt::WA_DeleteOnClose);
  QPointer<CloudVaultSetupSheet> alive(sheet);
  qputenv("FAKE_CLAUDE_PRINT", "ignore-term");
  sheet->show();
  sheet->testar();
  const bool started = testenv::waitUntil([] { return fakeRecord().value("pid").toInteger() > 0; },
                                          std::chrono::seconds(30));
  qunsetenv("FAKE_CLAUDE_PRINT");
  ASSERT_TRUE(started);
  const qint64 pid = fakeRecord().value("pid").toInteger();
  sheet->close();
  ASSERT_TRUE(testenv::waitUntil([&] { return alive.isNull(); }));
  // SIGTERM, then SIGKILL after the 2 s grace: well within the 60 s the fake would run.
  EXPECT_TRUE(testenv::waitUntil([&] { return !running(pid); }, std::chrono::seconds(15)));
}

class CloudSetupFromTheWindowTest : public CloudVaultSetupSheetTest {
 protected:
  CloudSheetAuth auth;
  CloudSheetChooser chooser;
  CloudSheetConfirmer confirmer;
};

TEST_F(CloudSetupFromTheWindowTest, EachTokenChangePresentsTheSheetForItsKind) {
  EnvVaultStore store;
  CloudSetupIntent::shared().request(VaultKind::vertex);  // before the view: not replayed
  EnvVaultView view(store, auth, chooser, confirmer);
  view.show();
  QCoreApplication::processEvents();
  EXPECT_EQ(view.cloudSheet(), nullptr);
  QAction* bedrock = nullptr;
  for (QAction* action : view.newButton()->menu()->actions())
    if (action->text() == localized("Vault New Bedrock")) bedrock = action;
  ASSERT_TRUE(bedrock);
  ASSERT_TRUE(bedrock->isEnabled());
  bedrock->trigger();
  auto* sheet = qobject_cast<CloudVaultSetupSheet*>(view.cloudSheet());
  ASSERT_TRUE(sheet);
  EXPECT_EQ(sheet->form().kind, VaultKind::bedrock);
  EXPECT_EQ(sheet->size(), QSize(500, 620));
  EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
  sheet->createButton()->click();
  ASSERT_EQ(store.vaults().size(), 1);
  EXPECT_EQ(view.selecionado(), store.vaults().first().id) << "the new vault is selected";
  ASSERT_TRUE(testenv::waitUntil([&] { return view.cloudSheet() == nullptr; }));
  for (int round = 0; round < 2; ++round) {
    CloudSetupIntent::shared().request(VaultKind::vertex);
    auto* again = qobject_cast<CloudVaultSetupSheet*>(view.cloudSheet());
    ASSERT_TRUE(again) << "the same kind asked again opens the sheet again";
    EXPECT_EQ(again->form().kind, VaultKind::vertex);
    again->cancelButton()->click();
    ASSERT_TRUE(testenv::waitUntil([&] { return view.cloudSheet() == nullptr; }));
  }
  EXPECT_EQ(store.vaults().size(), 1) << "cancelling stores nothing";
}

}  // namespace
