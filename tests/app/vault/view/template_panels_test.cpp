// The template panels over a real store with a fixed key: defaults shown and never stored by
// being shown, first-of-duplicates fields, the context-window filter keystroke by keystroke, the
// gateway base URL normalised on Return, the repairs, the key test against a loopback OpenRouter
// with its result kept to the vault it tested, and the cloud panel's warnings.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTest>
#include <gtest/gtest.h>

#include "app/gateways/gateway_http_fixture.h"
#include "app/vault/vault_store_fixture.h"
#include "gateways/open_router_vault.h"
#include "gateways/view/gateway_model_field.h"
#include "gateways/view/open_router_model_picker.h"
#include "kit/localization_manager.h"
#include "kit/toaster.h"
#include "vault/env_redactor.h"
#include "vault/view/templates/cloud_model_field.h"
#include "vault/view/templates/cloud_panel.h"
#include "vault/view/templates/context_window_field.h"
#include "vault/view/templates/gateway_panel.h"
#include "vault/view/templates/open_router_panel.h"

namespace {

class TemplatePanelsTest : public VaultStoreFixture {
 protected:
  static QStringList varsOf(const EnvVaultStore& store, const QString& id) {
    QStringList out;
    const EnvVault vault = *store.vault(id);
    for (const EnvVar& var : vault.vars) out.append(var.key + "=" + var.value + (var.isEnabled ? "" : " (off)"));
    return out;
  }
  // Re-shows the stored vault, as the editor does at each store change.
  template <typename Panel>
  static void follow(EnvVaultStore& store, Panel& panel, const QString& id) {
    QObject::connect(&store, &EnvVaultStore::changed, &panel, [&store, &panel, id] {
      if (const auto vault = store.vault(id)) panel.showVault(*vault);
    });
    panel.showVault(*store.vault(id));
  }
};

TEST_F(TemplatePanelsTest, ContextWindowKeystrokes) {
  const struct {
    QString typed;
    const char* stored;  // nullptr: no variable
    bool tooLarge;
  } cases[] = {
      {"200k", "200", false},
      {"1,000,000", "1000000", false},
      {"007", "007", false},
      {"0", nullptr, false},
      {"000", nullptr, false},
      {"abc", nullptr, false},
      {QString::fromUtf8("٢٠٠"), nullptr, false},
      {QString::fromUtf8("²⁰⁰"), nullptr, false},
      {"1234567890123456789012345", "64000", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed.toStdString());
    EnvVaultStore store;
    const EnvVault vault = store.create("G", VaultKind::gateway);
    store.upsert("CLAUDE_CODE_MAX_CONTEXT_TOKENS", "64000", vault.id);
    ContextWindowField field(store, nullptr);
    follow(store, field, vault.id);
    field.edit(c.typed);  // one change of the whole text, as a paste makes it
    const EnvVault stored = *store.vault(vault.id);
    const EnvVar* var = nullptr;
    for (const EnvVar& each : stored.vars)
      if (each.key == "CLAUDE_CODE_MAX_CONTEXT_TOKENS") var = &each;
    if (c.stored) {
      ASSERT_TRUE(var);
      EXPECT_EQ(var->value, c.stored);
    } else {
      EXPECT_FALSE(var);
    }
    EXPECT_EQ(field.showsTooLarge(), c.tooLarge);
    EXPECT_EQ(field.helpLine()->text(), localized(c.tooLarge ? "Vault Gateway Context Window Too Large"
                                                             : "Vault Gateway Context Window Help"));
  }
}

// Typed one key at a time, a zero first removes the variable and the field shows it empty.
TEST_F(TemplatePanelsTest, ContextWindowTypedKeyByKey) {
  EnvVaultStore store;
  const EnvVault vault = store.create("G", VaultKind::gateway);
  ContextWindowField field(store, nullptr);
  follow(store, field, vault.id);
  QTest::keyClicks(field.field(), "200k");
  EXPECT_EQ(varsOf(store, vault.id), QStringList{"CLAUDE_CODE_MAX_CONTEXT_TOKENS=200"});
  EXPECT_EQ(field.field()->text(), "200") << "the field shows the filtered value";
}

TEST_F(TemplatePanelsTest, OpenRouterDefaultsAreShownNotStoredAndTheRepairFillsThem) {
  EnvVaultStore store;
  const EnvVault vault = store.create("OR", VaultKind::openRouter);
  store.upsert("ANTHROPIC_BASE_URL", "https://changed.example/api", vault.id);
  store.upsert("ANTHROPIC_AUTH_TOKEN", " sk-or-1 ", vault.id);
  store.upsert("ANTHROPIC_DEFAULT_HAIKU_MODEL", "", vault.id);
  store.merge({{"ANTHROPIC_AUTH_TOKEN", "second"}}, vault.id, false);
  EnvVault withDuplicate = *store.vault(vault.id);
  withDuplicate.vars.append(EnvVar{QUuid::createUuid(), "ANTHROPIC_AUTH_TOKEN", "dup", false});
  store.setVaults({withDuplicate});
  store.setEnabled(false, withDuplicate.vars[1].id, vault.id);  // the first key, switched off
  const QStringList before = varsOf(store, vault.id);
  OpenRouterPanel panel(store, nullptr, nullptr);
  follow(store, panel, vault.id);
  EXPECT_EQ(panel.modelPicker()->selecionado(), "anthropic/claude-sonnet-4.5") << "no variable: the default";
  EXPECT_EQ(panel.fastModelPicker()->selecionado(), "") << "an empty value shows empty";
  EXPECT_EQ(varsOf(store, vault.id), before) << "showing stores nothing";
  EXPECT_FALSE(panel.warning()->isHidden()) << "a switched-off key: incomplete";
  panel.repairButton()->click();
  EXPECT_EQ(varsOf(store, vault.id),
            (QStringList{"ANTHROPIC_BASE_URL=" + OpenRouterVault::apiBaseURL(), "ANTHROPIC_AUTH_TOKEN=sk-or-1",
                         "ANTHROPIC_DEFAULT_HAIKU_MODEL=anthropic/claude-haiku-4.5", "ANTHROPIC_AUTH_TOKEN=dup",
                         "ANTHROPIC_API_KEY=", "CLAUDE_CODE_ENABLE_GATEWAY_MODEL_DISCOVERY=1",
                         "ANTHROPIC_MODEL=anthropic/claude-sonnet-4.5"}))
      << "the first key trimmed and both duplicates switched on";
  EXPECT_TRUE(panel.warning()->isHidden());
  EXPECT_EQ(panel.providerURLField()->text(), OpenRouterVault::apiBaseURL());
}

TEST_F(TemplatePanelsTest, OpenRouterKeyTestResultsBelongToTheTestedVault) {
  LoopbackHttpServer server;
  server.setHandler([](const LoopbackHttpServer::Request& request) {
    if (request.headers.value("authorization") == "Bearer good")
      return answer(200, json(R"({"data": {"label": "work key", "limit": 100, "usage": 10}})"));
    return answer(401);
  });
  QSettings().setValue(OpenRouterVault::apiBaseURLKey, server.baseUrl());
  EnvVaultStore store;
  const EnvVault good = store.create("Good", VaultKind::openRouter);
  store.upsert("ANTHROPIC_AUTH_TOKEN", "good", good.id);
  const EnvVault bad = store.create("Bad", VaultKind::openRouter);
  store.upsert("ANTHROPIC_AUTH_TOKEN", "bad", bad.id);
  const EnvVault blank = store.create("Blank", VaultKind::openRouter);
  store.upsert("ANTHROPIC_AUTH_TOKEN", "   ", blank.id);
  OpenRouterPanel panel(store, nullptr, nullptr);
  panel.showVault(*store.vault(blank.id));
  EXPECT_FALSE(panel.testButton()->isEnabled()) << "a key of spaces";
  panel.showVault(*store.vault(good.id));
  panel.testButton()->click();
  ASSERT_TRUE(testenv::waitUntil([&] { return !panel.testandoChave(); }));
  EXPECT_FALSE(panel.resultLabel()->isHidden());
  EXPECT_TRUE(panel.resultLabel()->text().contains("work key")) << panel.resultLabel()->text().toStdString();
  EXPECT_EQ(panel.resultLabel()->textFormat(), Qt::PlainText);
  panel.showVault(*store.vault(bad.id));
  EXPECT_TRUE(panel.resultLabel()->isHidden()) << "another vault shows no result";
  panel.testButton()->click();
  ASSERT_TRUE(testenv::waitUntil([&] { return !panel.testandoChave(); }));
  EXPECT_EQ(panel.resultLabel()->text(), localized("OpenRouter Setup Test Rejected"));
  QSettings().setValue(OpenRouterVault::apiBaseURLKey, "http://127.0.0.1:1");
  panel.testButton()->click();
  ASSERT_TRUE(testenv::waitUntil([&] { return !panel.testandoChave(); }));
  EXPECT_TRUE(panel.resultLabel()->text().startsWith(localizedFormat("OpenRouter Setup Test Failed", {""})))
      << panel.resultLabel()->text().toStdString();
  QSettings().remove(OpenRouterVault::apiBaseURLKey);
}

TEST_F(TemplatePanelsTest, GatewayBaseURLIsNormalisedOnReturnAndTheRepairInventsNoModel) {
  EnvVaultStore store;
  const EnvVault vault = store.create("G", VaultKind::gateway);
  GatewayPanel panel(store, nullptr, nullptr);
  follow(store, panel, vault.id);
  EXPECT_EQ(panel.modelField()->text(), "") << "no model: shown empty";
  QTest::keyClicks(panel.baseURLField(), "https://gw.example/v1/");
  EXPECT_EQ(varsOf(store, vault.id), QStringList{"ANTHROPIC_BASE_URL=https://gw.example/v1/"}) << "typed, raw";
  QStringList toasts;
  Toaster::shared().setMessageFilter([&toasts](const QString& message) {
    toasts.append(message);
    return message;
  });
  QTest::keyClick(panel.baseURLField(), Qt::Key_Return);
  EXPECT_EQ(varsOf(store, vault.id), QStringList{"ANTHROPIC_BASE_URL=https://gw.example"});
  EXPECT_EQ(toasts, QStringList{EnvRedactor::redact(localizedFormat("Gateway Setup Test Trimmed", {"https://gw.example"}))});
  QTest::keyClick(panel.baseURLField(), Qt::Key_Return);
  EXPECT_EQ(toasts.size(), 1) << "a normal URL writes nothing and tells nothing";
  Toaster::shared().setMessageFilter([](const QString& message) { return message; });
  panel.repairButton()->click();
  EXPECT_EQ(varsOf(store, vault.id),
            (QStringList{"ANTHROPIC_BASE_URL=https://gw.example", "ANTHROPIC_AUTH_TOKEN=", "ANTHROPIC_API_KEY=",
                         "CLAUDE_CODE_ENABLE_GATEWAY_MODEL_DISCOVERY=1"}));
  QTest::keyClicks(panel.modelField()->field(), "m1");
  EXPECT_TRUE(varsOf(store, vault.id).contains("ANTHROPIC_MODEL=m1"));
}

TEST_F(TemplatePanelsTest, CloudPanelWarnings) {
  const struct {
    const char* name;
    VaultKind kind;
    EnvPairList pairs;
    bool incomplete;
    bool external;
  } cases[] = {
      {"bare bedrock", VaultKind::bedrock, {}, true, true},
      {"bedrock with a profile", VaultKind::bedrock, {{"CLAUDE_CODE_USE_BEDROCK", "1"}, {"AWS_PROFILE", "work"}}, false, false},
      {"bedrock on the machine's setup", VaultKind::bedrock, {{"CLAUDE_CODE_USE_BEDROCK", "1"}}, false, true},
      {"vertex never warns of the environment", VaultKind::vertex, {}, true, false},
      {"complete vertex", VaultKind::vertex, {{"CLAUDE_CODE_USE_VERTEX", "1"}, {"ANTHROPIC_VERTEX_PROJECT_ID", "p"}}, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EnvVaultStore store;
    const EnvVault vault = store.create("C", c.kind);
    store.merge(c.pairs, vault.id, true);
    CloudPanel panel(store, c.kind, nullptr);
    follow(store, panel, vault.id);
    EXPECT_EQ(!panel.warning()->isHidden(), c.incomplete);
    EXPECT_EQ(!panel.externalEnvWarning()->isHidden(), c.external);
    panel.modelField()->pick("anthropic.claude-x");
    EXPECT_TRUE(varsOf(store, vault.id).contains("ANTHROPIC_MODEL=anthropic.claude-x")) << "stored as picked";
  }
}

}  // namespace
