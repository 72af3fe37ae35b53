// The gateway setup sheet's state: which URLs and keys enable the tests and Create (plain http to
// another machine refused), the result lines of both tests, answers dropped when an input they
// depend on changed, presets, paste, and the vault Create stores.
#include <gtest/gtest.h>

#include "app/vault/vault_store_fixture.h"
#include "gateways/setup/gateway_setup_state.h"
#include "kit/localization_manager.h"
#include "vault/env_vault_store.h"

namespace {

using GatewayProbe::MessageResult;
using GatewayProbe::Reach;
using MessageKind = MessageResult::Kind;

class GatewaySetupStateTest : public VaultStoreFixture {
 protected:
  void SetUp() override {
    VaultStoreFixture::SetUp();
    LocalizationManager::shared().setCurrentLanguage(UILanguage::english);
  }
  static GatewaySetupState with(const QString& url, const QString& key, const QString& modelo = {}) {
    GatewaySetupState state;
    state.editUrl(url);
    state.editKey(key);
    state.modelo = modelo;
    return state;
  }
  static QStringList lines(const EnvVault& vault) {
    QStringList out;
    for (const EnvVar& var : vault.vars) out << var.key + "=" + var.value;
    return out;
  }
};

TEST_F(GatewaySetupStateTest, WhatEnablesTheTestsAndCreate) {
  const struct {
    QString url;
    QString key;
    bool usable;
    bool refused;
  } cases[] = {
      {"http://localhost:4000/v1/ ", "k", true, false},
      {"https://api.example.com/anthropic", "k", true, false},
      {"http://[::1]:1234", "k", true, false},
      {"http://127.0.0.5:11434", "k", true, false},
      {"http://10.99.0.1:11434", "k", false, true},
      {"HTTP://192.168.1.4:4000/v1", "k", false, true},
      {"http://gateway.example.com", "k", false, true},
      {"localhost:4000", "k", false, false},
      {"ftp://example.com", "k", false, false},
      {"https://", "k", false, false},
      {"   ", "k", false, false},
      {QString("https://exa") + QChar(0) + "mple.com", "k", false, false},
      {"https://example.com/" + QString(8192, 'a'), "k", false, false},
      {"http://localhost:4000", "", false, false},
      {"http://localhost:4000", " \n\t", false, false},
  };
  for (const auto& c : cases) {
    const GatewaySetupState state = with(c.url, c.key, "m");
    const std::string label = c.url.left(60).toStdString() + " / key '" + c.key.toStdString() + "'";
    EXPECT_EQ(state.podeTestar(), c.usable) << label;
    EXPECT_EQ(state.podeProvar(), c.usable) << label;
    EXPECT_EQ(state.podeCriar(true), c.usable) << label;
    EXPECT_FALSE(state.podeCriar(false)) << "a locked store never creates: " << label;
    EXPECT_EQ(state.plainHttpRefused(), c.refused) << label;
  }
}

TEST_F(GatewaySetupStateTest, RunningTestsAndTheModelGateTheirButtons) {
  GatewaySetupState state = with("http://localhost:4000", "k");
  EXPECT_FALSE(state.podeProvar()) << "no model";
  state.modelo = " ";
  EXPECT_TRUE(state.podeProvar()) << "a lone space is a model, sent as it is";
  const auto reach = state.startReach();
  EXPECT_FALSE(state.podeTestar()) << "a running test cannot start again";
  EXPECT_TRUE(state.podeCriar(true)) << "a running test does not block Create";
  const auto message = state.startMessage();
  ASSERT_TRUE(message);
  EXPECT_EQ(message->modelo, " ");
  EXPECT_FALSE(state.podeProvar());
  state.finishReach(*reach, Reach{true, true, 1, std::nullopt});
  EXPECT_TRUE(state.podeTestar());
}

TEST_F(GatewaySetupStateTest, ReachResultsMapToTheirLines) {
  const struct {
    Reach reach;
    bool passed;
    QString line;
  } cases[] = {
      {{false, std::nullopt, std::nullopt, std::nullopt}, false, localized("Gateway Setup Test Unreachable")},
      {{true, std::nullopt, std::nullopt, std::nullopt}, false, localized("Gateway Setup Test No List")},
      {{true, false, std::nullopt, std::nullopt}, false, localized("Gateway Setup Test Rejected")},
      {{true, true, std::nullopt, std::nullopt}, true, localized("Gateway Setup Test Reachable No Models")},
      {{true, true, 0, std::nullopt}, true, localized("Gateway Setup Test Reachable No Models")},
      {{true, true, 3, std::nullopt}, true, localizedFormat("Gateway Setup Test Reachable", {"3"})},
      {{true, true, 1, std::nullopt}, true, "Connected: 1 model available."},
  };
  for (const auto& c : cases) {
    GatewaySetupState state = with("http://localhost:4000", "k");
    const auto start = state.startReach();
    ASSERT_TRUE(start);
    EXPECT_EQ(state.finishReach(*start, c.reach), c.passed) << c.line.toStdString();
    EXPECT_EQ(state.deuCerto, c.passed);
    EXPECT_EQ(state.resultado, c.line);
    EXPECT_FALSE(state.testando);
  }
  EXPECT_NE(localizedFormat("Gateway Setup Test Reachable", {"3"}).indexOf("3"), -1) << "the count is shown";
}

TEST_F(GatewaySetupStateTest, MessageResultsMapToTheirLines) {
  const struct {
    MessageResult result;
    bool reachPassed;
    bool ok;
    QString line;
  } cases[] = {
      {MessageResult::of(MessageKind::toolUsed), false, true, localized("Gateway Setup Message Probe Ok")},
      {MessageResult::of(MessageKind::noTools), false, false, localized("Gateway Setup Message Probe No Tools")},
      {MessageResult::of(MessageKind::inconclusive), false, false, localized("Gateway Setup Message Probe Inconclusive")},
      {MessageResult::of(MessageKind::rejected), false, false, localized("Gateway Setup Test Rejected")},
      {MessageResult::of(MessageKind::noRoute), false, false, localized("Gateway Setup Message Probe No Route")},
      {MessageResult::of(MessageKind::noRoute), true, false, localized("Gateway Setup Message Probe No Route Speaks")},
      {MessageResult::of(MessageKind::notAMessage), false, false, localized("Gateway Setup Message Probe Not Anthropic")},
      {MessageResult::status(500), false, false, localizedFormat("Gateway Setup Test Failed", {"500"})},
      {MessageResult::unreachable("refused"), false, false, localized("Gateway Setup Test Unreachable")},
  };
  for (const auto& c : cases) {
    GatewaySetupState state = with("http://localhost:4000", "k", "m");
    if (c.reachPassed) state.finishReach(*state.startReach(), Reach{true, true, 2, std::nullopt});
    const auto start = state.startMessage();
    ASSERT_TRUE(start);
    state.finishMessage(*start, c.result);
    EXPECT_EQ(state.mensagemOk, c.ok) << c.result.describe().toStdString();
    EXPECT_EQ(state.resultadoMensagem, c.line) << c.result.describe().toStdString();
    EXPECT_FALSE(state.provando);
  }
  EXPECT_NE(localizedFormat("Gateway Setup Test Failed", {"500"}).indexOf("500"), -1);
  EXPECT_EQ(localized("Gateway Setup Test Unreachable").indexOf("refused"), -1) << "the reason is not shown";
}

// Each answer counts only while the inputs it depends on still stand.
TEST_F(GatewaySetupStateTest, AnswersAreDroppedWhenTheirInputsChanged) {
  const Reach passed{true, true, 3, std::nullopt};
  const struct {
    const char* what;
    std::function<void(GatewaySetupState&)> edit;
    bool reachKept;
    bool messageKept;
  } cases[] = {
      {"nothing", [](GatewaySetupState&) {}, true, true},
      {"url", [](GatewaySetupState& s) { s.editUrl("http://localhost:4001"); }, false, false},
      {"key", [](GatewaySetupState& s) { s.editKey("k2"); }, false, false},
      {"model", [](GatewaySetupState& s) { s.modelo = "other"; }, true, false},
      {"fast model", [](GatewaySetupState& s) { s.modeloRapido = "fast"; }, true, true},
      {"name", [](GatewaySetupState& s) { s.nome = "Mine"; }, true, true},
  };
  for (const auto& c : cases) {
    GatewaySetupState state = with("http://localhost:4000", "k", "m");
    const auto reach = state.startReach();
    const auto message = state.startMessage();
    c.edit(state);
    state.finishReach(*reach, passed);
    state.finishMessage(*message, MessageResult::of(MessageKind::toolUsed));
    EXPECT_EQ(state.resultado.has_value(), c.reachKept) << c.what;
    EXPECT_EQ(state.deuCerto, c.reachKept) << c.what;
    EXPECT_EQ(state.resultadoMensagem.has_value(), c.messageKept) << c.what;
    EXPECT_FALSE(state.testando) << c.what;
    EXPECT_FALSE(state.provando) << c.what;
  }
}

TEST_F(GatewaySetupStateTest, EditingTheUrlOrKeyClearsEveryResult) {
  for (const bool url : {true, false}) {
    GatewaySetupState state = with("http://localhost:4000/v1", "k", "m");
    state.finishReach(*state.startReach(), Reach{true, true, 3, std::nullopt});
    state.finishMessage(*state.startMessage(), MessageResult::of(MessageKind::toolUsed));
    ASSERT_TRUE(state.aviso && state.resultado && state.resultadoMensagem);
    state.startReach();
    url ? state.editUrl("http://localhost:4000") : state.editKey("k2");
    EXPECT_FALSE(state.resultado || state.aviso || state.resultadoMensagem || state.deuCerto || state.mensagemOk);
    EXPECT_TRUE(state.testando) << "a running test keeps running";
  }
}

TEST_F(GatewaySetupStateTest, TheNoticeShowsTheTestedBaseWhenItDiffersFromTheTrimmedUrl) {
  const struct {
    QString url;
    std::optional<QString> aviso;
  } cases[] = {
      {"http://localhost:4000/v1/ ", QString("http://localhost:4000")},
      {"http://localhost:4000/", QString("http://localhost:4000")},
      {"  http://localhost:4000\n", std::nullopt},
      {"http://localhost:4000", std::nullopt},
  };
  for (const auto& c : cases) {
    GatewaySetupState state = with(c.url, "k");
    const auto start = state.startReach();
    ASSERT_TRUE(start);
    EXPECT_EQ(state.aviso, c.aviso) << c.url.toStdString();
    EXPECT_EQ(start->base, "http://localhost:4000");
    EXPECT_EQ(state.url, c.url) << "the URL is never rewritten";
  }
}

TEST_F(GatewaySetupStateTest, APresetFillsTheUrlAndABlankNameOnly) {
  const GatewayPreset& ollama = GatewayPreset::all().first();
  ASSERT_EQ(ollama.name, "Ollama");
  const GatewayPreset openRouter = GatewayPreset::matching("openrouter").first();
  const struct {
    QString nome;
    QString expectedName;
  } cases[] = {{"", "Ollama"}, {"  \n", "Ollama"}, {"Mine", "Mine"}};
  for (const auto& c : cases) {
    GatewaySetupState state = with("http://localhost:4000", "key", "m");
    state.nome = c.nome;
    state.modeloRapido = "f";
    state.finishReach(*state.startReach(), Reach{true, true, 3, std::nullopt});
    state.aplicar(ollama);
    EXPECT_EQ(state.url, *ollama.baseURL);
    EXPECT_EQ(state.nome, c.expectedName);
    EXPECT_EQ(state.chave, "key");
    EXPECT_EQ(state.modelo, "m");
    EXPECT_EQ(state.modeloRapido, "f");
    EXPECT_FALSE(state.resultado) << "earlier results go";
  }
  GatewaySetupState state = with("http://localhost:4000", "key");
  state.finishReach(*state.startReach(), Reach{true, true, 3, std::nullopt});
  state.aplicar(openRouter);
  EXPECT_EQ(state.url, "http://localhost:4000") << "a preset without a URL changes nothing";
  EXPECT_TRUE(state.resultado);
}

TEST_F(GatewaySetupStateTest, PasteTrimsTheClipboardIntoTheKey) {
  GatewaySetupState state = with("http://localhost:4000", "old");
  state.finishReach(*state.startReach(), Reach{true, true, 3, std::nullopt});
  state.paste(std::nullopt);
  EXPECT_EQ(state.chave, "old");
  EXPECT_TRUE(state.resultado) << "no text on the clipboard changes nothing";
  state.paste(QString(" \tsk-123\n"));
  EXPECT_EQ(state.chave, "sk-123");
  EXPECT_FALSE(state.resultado);
}

TEST_F(GatewaySetupStateTest, CreateStoresTheVariablesInOrder) {
  const struct {
    QString nome;
    QString modelo;
    QString modeloRapido;
    QString name;
    QStringList tail;
  } cases[] = {
      {"", "", "", localized("Vault Gateway Default Name"), {}},
      {" \n ", "", "fast", localized("Vault Gateway Default Name"), {"ANTHROPIC_DEFAULT_HAIKU_MODEL=fast"}},
      {" Lab ", "main", "", "Lab", {"ANTHROPIC_MODEL=main"}},
      {"Lab", " m ", "f", "Lab", {"ANTHROPIC_MODEL= m ", "ANTHROPIC_DEFAULT_HAIKU_MODEL=f"}},
  };
  for (const auto& c : cases) {
    EnvVaultStore store;
    GatewaySetupState state = with("http://localhost:4000/v1/ ", " sk-x\n", c.modelo);
    state.nome = c.nome;
    state.modeloRapido = c.modeloRapido;
    const EnvVault vault = state.criar(store);
    EXPECT_EQ(vault.name, c.name);
    EXPECT_EQ(vault.kind, VaultKind::gateway);
    EXPECT_EQ(lines(vault), (QStringList{"ANTHROPIC_BASE_URL=http://localhost:4000", "ANTHROPIC_AUTH_TOKEN=sk-x",
                                         "ANTHROPIC_API_KEY=", "CLAUDE_CODE_ENABLE_GATEWAY_MODEL_DISCOVERY=1"} +
                             c.tail));
    ASSERT_TRUE(store.vault(vault.id));
    EXPECT_EQ(lines(*store.vault(vault.id)), lines(vault)) << "as stored";
  }
}

}  // namespace
