// The OpenRouter setup sheet's state: what enables Test and Create, paste and key edits, a test
// outcome taken only for the key tested, the failure texts, and the vault it creates.
#include <gtest/gtest.h>

#include <QSettings>

#include "gateways/open_router_vault.h"
#include "gateways/setup/open_router_picker_items.h"
#include "gateways/setup/open_router_setup_state.h"
#include "kit/localization_manager.h"
#include "vault/env_vault_store.h"

namespace {

using Failure = OpenRouterKeyProbe::Failure;

class OpenRouterSetupStateTest : public ::testing::Test {
 protected:
  void SetUp() override { LocalizationManager::shared().setCurrentLanguage(UILanguage::english); }
};

TEST_F(OpenRouterSetupStateTest, BlankKeysEnableNothing) {
  const struct {
    QString key;
    bool enabled;
  } cases[] = {{"", false}, {"   ", false}, {"\n\t ", false}, {"sk-or-1", true}, {"sk-or-1 ", true}};
  for (const auto& c : cases) {
    OpenRouterSetupState state;
    state.editKey(c.key);
    EXPECT_EQ(state.canTest(), c.enabled) << c.key.toStdString();
    EXPECT_EQ(state.canCreate(true), c.enabled) << c.key.toStdString();
    EXPECT_FALSE(state.canCreate(false)) << "a locked store never creates";
  }
  OpenRouterSetupState testing;
  testing.editKey("k");
  testing.startTest();
  EXPECT_FALSE(testing.canTest()) << "one test at a time";
  EXPECT_TRUE(testing.canCreate(true)) << "a test does not block creation";
}

TEST_F(OpenRouterSetupStateTest, PasteTrimsAndEditsClearTheResult) {
  OpenRouterSetupState state;
  state.paste(std::nullopt);
  EXPECT_EQ(state.chave, "");
  state.paste(QString("  sk-or-pasted\n"));
  EXPECT_EQ(state.chave, "sk-or-pasted");
  const QString tested = state.startTest();
  state.finishTest(tested, OpenRouterKeyInfo{QString("mine"), std::nullopt, std::nullopt, std::nullopt});
  ASSERT_TRUE(state.resultado);
  EXPECT_TRUE(state.deuCerto);
  state.editKey("sk-or-pasted2");
  EXPECT_FALSE(state.resultado);
  EXPECT_FALSE(state.deuCerto);
}

TEST_F(OpenRouterSetupStateTest, OutcomesForTheTestedKey) {
  const struct {
    OpenRouterKeyProbe::Result result;
    QString text;
    bool good;
  } cases[] = {
      {OpenRouterKeyInfo{QString("ci"), 10.0, 1.0, std::nullopt}, OpenRouterKeyInfo{QString("ci"), 10.0, 1.0, std::nullopt}.summary().text, true},
      {OpenRouterKeyInfo{QString("ci"), 10.0, 9.9, std::nullopt}, OpenRouterKeyInfo{QString("ci"), 10.0, 9.9, std::nullopt}.summary().text, false},
      {Failure{Failure::Kind::unauthorized, 0, {}}, localized("OpenRouter Setup Test Rejected"), false},
      {Failure{Failure::Kind::badStatus, 500, {}}, localizedFormat("OpenRouter Setup Test Failed", {"badStatus(500)"}), false},
      {Failure{Failure::Kind::malformed, 0, {}}, localizedFormat("OpenRouter Setup Test Failed", {"malformed"}), false},
      {Failure{Failure::Kind::transport, 0, "refused"}, localizedFormat("OpenRouter Setup Test Failed", {"transport"}), false},
  };
  for (const auto& c : cases) {
    OpenRouterSetupState state;
    state.editKey("sk-or-1 ");
    const QString tested = state.startTest();
    EXPECT_EQ(tested, "sk-or-1 ") << "the key as entered";
    EXPECT_TRUE(state.testando);
    state.finishTest(tested, c.result);
    EXPECT_FALSE(state.testando);
    EXPECT_EQ(state.resultado, c.text);
    EXPECT_EQ(state.deuCerto, c.good) << c.text.toStdString();
  }
  EXPECT_NE(localizedFormat("OpenRouter Setup Test Failed", {"x"}), "OpenRouter Setup Test Failed");
}

TEST_F(OpenRouterSetupStateTest, AnAnswerForAnEditedKeyIsDiscarded) {
  OpenRouterSetupState state;
  state.editKey("old");
  const QString tested = state.startTest();
  state.editKey("new");
  EXPECT_TRUE(state.testando) << "an edit leaves the test running";
  state.finishTest(tested, Failure{Failure::Kind::unauthorized, 0, {}});
  EXPECT_FALSE(state.testando);
  EXPECT_FALSE(state.resultado);
  EXPECT_FALSE(state.deuCerto);
}

TEST_F(OpenRouterSetupStateTest, CreatesAnOpenRouterVaultWithTheTemplateVariables) {
  QSettings().setValue(OpenRouterVault::apiBaseURLKey, "http://127.0.0.1:9/api");
  EnvVaultStore store;
  ASSERT_TRUE(store.state().isReady());
  OpenRouterSetupState state;
  state.editKey(" sk-or-typed \n");
  const EnvVault first = state.criar(store);
  const EnvVault second = state.criar(store);
  EXPECT_NE(first.id, second.id);
  EXPECT_EQ(first.name, second.name);
  EXPECT_EQ(first.name, localized("OpenRouter Vault Default Name"));
  EXPECT_EQ(first.kind, std::optional<VaultKind>(VaultKind::openRouter));
  QStringList shown;
  for (const EnvVar& variable : first.vars) shown << variable.key + "=" + variable.value;
  EXPECT_EQ(shown, (QStringList{"ANTHROPIC_BASE_URL=http://127.0.0.1:9/api", "ANTHROPIC_AUTH_TOKEN=sk-or-typed",
                                "ANTHROPIC_API_KEY=", "CLAUDE_CODE_ENABLE_GATEWAY_MODEL_DISCOVERY=1",
                                "ANTHROPIC_MODEL=anthropic/claude-sonnet-4.5",
                                "ANTHROPIC_DEFAULT_HAIKU_MODEL=anthropic/claude-haiku-4.5"}));
  // Empty model ids leave their variables out.
  state.modelo.clear();
  state.modeloRapido.clear();
  EXPECT_EQ(state.criar(store).vars.size(), 4);
  QSettings().remove(OpenRouterVault::apiBaseURLKey);
}

TEST(OpenRouterPickerItems, LabelCut) {
  const std::pair<const char*, const char*> cases[] = {
      {"Anthropic: Claude Opus 4.1", "Claude Opus 4.1"}, {"A: B: C", "B: C"}, {"Vendor: ", ""},
      {"No prefix", "No prefix"},                          {"Colon:NoSpace", "Colon:NoSpace"}, {"", ""},
  };
  for (const auto& [name, label] : cases) EXPECT_EQ(OpenRouterPickerItems::labelCut(name), label) << name;
}

TEST(OpenRouterPickerItems, CurrentIdAlwaysHasAnItem) {
  using Item = OpenRouterPickerItems::Item;
  const auto model = [](const char* id, const char* name) {
    OpenRouterModel m;
    m.id = id;
    m.name = name;
    return m;
  };
  const QList<OpenRouterModel> models{model("anthropic/claude-sonnet-4.5", "Anthropic: Claude Sonnet 4.5"), model("x/y", "Y")};
  EXPECT_EQ(OpenRouterPickerItems::items(models, "x/y"),
            (QList<Item>{{"Claude Sonnet 4.5", "anthropic/claude-sonnet-4.5"}, {"Y", "x/y"}}));
  EXPECT_EQ(OpenRouterPickerItems::items(models, "X/Y").first(), (Item{"X/Y", "X/Y"})) << "case-sensitive";
  EXPECT_EQ(OpenRouterPickerItems::items(models, "").first(), (Item{"", ""}));
  EXPECT_EQ(OpenRouterPickerItems::items({}, "anthropic/claude-haiku-4.5"),
            (QList<Item>{{"anthropic/claude-haiku-4.5", "anthropic/claude-haiku-4.5"}}));
}

TEST(OpenRouterPickerItems, StatusLineByCatalogueState) {
  LocalizationManager::shared().setCurrentLanguage(UILanguage::english);
  using State = OpenRouterCatalog::State;
  using Source = OpenRouterCatalog::Source;
  const struct {
    State state;
    bool empty;
    std::optional<QString> line;
  } cases[] = {
      {{State::Kind::ready, Source::network, {}}, false, std::nullopt},
      {{State::Kind::ready, Source::cache, {}}, true, std::nullopt},
      {{State::Kind::ready, Source::fallback, {}}, false, localized("Cockpit OpenRouter Stale List")},
      {{State::Kind::failed, Source::network, "HTTP 500"}, false, localizedFormat("Cockpit OpenRouter Failed", {"HTTP 500"})},
      {{State::Kind::idle, Source::network, {}}, true, std::nullopt},
      {{State::Kind::loading, Source::network, {}}, true, localized("Cockpit OpenRouter Loading")},
      {{State::Kind::loading, Source::network, {}}, false, std::nullopt},
  };
  for (const auto& c : cases)
    EXPECT_EQ(OpenRouterPickerItems::estado(c.state, c.empty), c.line) << c.state.describe().toStdString() << " " << c.empty;
}

}  // namespace
