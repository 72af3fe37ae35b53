// The cloud setup form's rules over the Bedrock and Vertex templates: when Create and Test are
// allowed, the pasted keys each form takes or names as another provider's, the new vault's pairs,
// and the pasted values and picked model ids laid over the form.
#include <gtest/gtest.h>

#include "gateways/bedrock_vault.h"
#include "gateways/cloud_setup_intent.h"
#include "gateways/templates/cloud_template_rules.h"
#include "gateways/templates/context_window_rule.h"

namespace {

CloudSetupForm formOf(VaultKind kind) {
  CloudSetupForm form;
  form.kind = kind;
  return form;
}

TEST(CloudTemplateRulesTest, PodeCriarNeedsAReadyStoreAndAVertexProject) {
  const struct {
    VaultKind kind;
    const char* projeto;
    bool ready;
    bool expected;
  } cases[] = {
      {VaultKind::bedrock, "", true, true},       {VaultKind::bedrock, "", false, false},
      {VaultKind::vertex, "", true, false},       {VaultKind::vertex, " \t ", true, false},
      {VaultKind::vertex, "meu-projeto", true, true}, {VaultKind::vertex, "meu-projeto", false, false},
  };
  for (const auto& c : cases) {
    CloudSetupForm form = formOf(c.kind);
    form.projeto = c.projeto;
    EXPECT_EQ(CloudTemplateRules::podeCriar(form, c.ready), c.expected) << c.projeto << " ready=" << c.ready;
  }
}

TEST(CloudTemplateRulesTest, KeySetsOfEachProvider) {
  EXPECT_EQ(CloudTemplateRules::chavesAceitas(VaultKind::bedrock),
            (QStringList{"AWS_REGION", "AWS_PROFILE", "AWS_BEARER_TOKEN_BEDROCK", "AWS_ACCESS_KEY_ID",
                         "AWS_SECRET_ACCESS_KEY", "AWS_SESSION_TOKEN", "ANTHROPIC_MODEL",
                         "ANTHROPIC_DEFAULT_HAIKU_MODEL"}));
  EXPECT_EQ(CloudTemplateRules::chavesAceitas(VaultKind::vertex),
            (QStringList{"CLOUD_ML_REGION", "ANTHROPIC_VERTEX_PROJECT_ID", "GOOGLE_APPLICATION_CREDENTIALS",
                         "ANTHROPIC_MODEL", "ANTHROPIC_DEFAULT_HAIKU_MODEL"}));
  EXPECT_EQ(CloudTemplateRules::chavesDoOutroProvedor(VaultKind::bedrock),
            (QStringList{"CLAUDE_CODE_USE_VERTEX", "CLOUD_ML_REGION", "ANTHROPIC_VERTEX_PROJECT_ID",
                         "GOOGLE_APPLICATION_CREDENTIALS", "ANTHROPIC_BASE_URL", "ANTHROPIC_AUTH_TOKEN"}));
  EXPECT_EQ(CloudTemplateRules::chavesDoOutroProvedor(VaultKind::vertex),
            (QStringList{"CLAUDE_CODE_USE_BEDROCK", "AWS_REGION", "AWS_PROFILE", "AWS_BEARER_TOKEN_BEDROCK",
                         "AWS_ACCESS_KEY_ID", "AWS_SECRET_ACCESS_KEY", "AWS_SESSION_TOKEN", "ANTHROPIC_BASE_URL",
                         "ANTHROPIC_AUTH_TOKEN"}));
}

TEST(CloudTemplateRulesTest, ParesDoMoldeTable) {
  CloudSetupForm empty = formOf(VaultKind::bedrock);
  CloudSetupForm full = formOf(VaultKind::bedrock);
  full.regiao = "  eu-west-1 ";
  full.perfil = "work";
  full.bearer = " tok\n";
  full.accessKey = "AKIAX";
  full.secretKey = "s3";
  full.sessionToken = "   ";
  full.modelo = " eu.anthropic.claude-sonnet-4-6 ";
  CloudSetupForm vertex = formOf(VaultKind::vertex);
  vertex.projeto = " p1 ";
  CloudSetupForm vertexFull = vertex;
  vertexFull.regiao = "europe-west1";
  vertexFull.arquivoCredencial = "/k.json";
  vertexFull.modeloRapido = "claude-haiku";
  const struct {
    const char* name;
    CloudSetupForm form;
    EnvPairList pairs;
  } cases[] = {
      {"empty bedrock", empty, {{"CLAUDE_CODE_USE_BEDROCK", "1"}}},
      {"bedrock: every filled credential, values trimmed, the model as typed",
       full,
       {{"CLAUDE_CODE_USE_BEDROCK", "1"},
        {"AWS_REGION", "eu-west-1"},
        {"AWS_PROFILE", "work"},
        {"AWS_BEARER_TOKEN_BEDROCK", "tok"},
        {"AWS_ACCESS_KEY_ID", "AKIAX"},
        {"AWS_SECRET_ACCESS_KEY", "s3"},
        {"ANTHROPIC_MODEL", " eu.anthropic.claude-sonnet-4-6 "}}},
      {"vertex without a region writes global",
       vertex,
       {{"CLAUDE_CODE_USE_VERTEX", "1"}, {"CLOUD_ML_REGION", "global"}, {"ANTHROPIC_VERTEX_PROJECT_ID", "p1"}}},
      {"vertex in full",
       vertexFull,
       {{"CLAUDE_CODE_USE_VERTEX", "1"},
        {"CLOUD_ML_REGION", "europe-west1"},
        {"ANTHROPIC_VERTEX_PROJECT_ID", "p1"},
        {"GOOGLE_APPLICATION_CREDENTIALS", "/k.json"},
        {"ANTHROPIC_DEFAULT_HAIKU_MODEL", "claude-haiku"}}},
  };
  for (const auto& c : cases) EXPECT_EQ(CloudTemplateRules::paresDoMolde(c.form), c.pairs) << c.name;
}

TEST(CloudSetupFormsTest, AplicarEnvTakesNonEmptyValuesOfTheFormsProvider) {
  const QStringList& prefixes = BedrockVault::regionPrefixes();
  CloudSetupForm bedrock = formOf(VaultKind::bedrock);
  bedrock.regiao = "typed-region";
  CloudSetupForms::aplicarEnv(bedrock, {{"AWS_REGION", ""},
                                        {"AWS_PROFILE", " work "},
                                        {"AWS_SECRET_ACCESS_KEY", "s"},
                                        {"ANTHROPIC_MODEL", "us-gov.anthropic.claude"},
                                        {"CLOUD_ML_REGION", "x"},
                                        {"ANTHROPIC_VERTEX_PROJECT_ID", "p"}},
                              prefixes);
  EXPECT_EQ(bedrock.regiao, "typed-region") << "an empty pasted value keeps the typed one";
  EXPECT_EQ(bedrock.perfil, " work ") << "taken unchanged";
  EXPECT_EQ(bedrock.secretKey, "s");
  EXPECT_EQ(bedrock.modelo, "us-gov.anthropic.claude");
  EXPECT_EQ(bedrock.prefixo, "us-gov") << "the prefix followed by a dot, not the shorter us";
  EXPECT_TRUE(bedrock.projeto.isEmpty()) << "Vertex keys never fill a Bedrock form";

  CloudSetupForm unknownPrefix = formOf(VaultKind::bedrock);
  unknownPrefix.prefixo = "apac";
  CloudSetupForms::aplicarEnv(unknownPrefix, {{"ANTHROPIC_MODEL", "anthropic.claude"}}, prefixes);
  EXPECT_EQ(unknownPrefix.prefixo, "apac");

  CloudSetupForm vertex = formOf(VaultKind::vertex);
  CloudSetupForms::aplicarEnv(vertex, {{"CLOUD_ML_REGION", "us-east5"},
                                       {"ANTHROPIC_VERTEX_PROJECT_ID", "p"},
                                       {"GOOGLE_APPLICATION_CREDENTIALS", "/c"},
                                       {"ANTHROPIC_DEFAULT_HAIKU_MODEL", "h"},
                                       {"AWS_REGION", "eu-west-1"}},
                              prefixes);
  EXPECT_EQ(vertex.regiao, "us-east5");
  EXPECT_EQ(vertex.projeto, "p");
  EXPECT_EQ(vertex.arquivoCredencial, "/c");
  EXPECT_EQ(vertex.modeloRapido, "h");
  EXPECT_EQ(vertex.prefixo, "us") << "a Vertex form keeps its prefix";
}

TEST(CloudSetupFormsTest, TransformarPrefixesPickedBedrockIds) {
  CloudSetupForm bedrock = formOf(VaultKind::bedrock);
  bedrock.prefixo = "eu";
  const struct {
    const CloudSetupForm form;
    const char* id;
    const char* stored;
  } cases[] = {
      {bedrock, "anthropic.claude-opus-5", "eu.anthropic.claude-opus-5"},
      {bedrock, "eu.anthropic.claude-opus-5", "eu.anthropic.claude-opus-5"},
      {bedrock, "us.anthropic.claude-opus-5", "eu.us.anthropic.claude-opus-5"},
      {formOf(VaultKind::vertex), "claude-opus-5", "claude-opus-5"},
  };
  for (const auto& c : cases) EXPECT_EQ(CloudSetupForms::transformar(c.form, c.id), c.stored) << c.id;
}

TEST(CloudSetupIntentTest, AnEqualKindStillMovesTheTokenAndADifferentOneIsStoredFirst) {
  CloudSetupIntent& intent = CloudSetupIntent::shared();
  QList<std::pair<int, VaultKind>> seen;  // token and kind at each token change
  int kindChanges = 0;
  QObject context;
  QObject::connect(&intent, &SetupIntent::tokenChanged, &context,
                   [&](int token) { seen.append({token, intent.kind()}); });
  QObject::connect(&intent, &CloudSetupIntent::kindChanged, &context, [&] { ++kindChanges; });
  const int start = intent.token();
  intent.request(VaultKind::vertex);
  intent.request(VaultKind::vertex);
  intent.request(VaultKind::bedrock);
  const QList<std::pair<int, VaultKind>> expected{
      {start + 1, VaultKind::vertex}, {start + 2, VaultKind::vertex}, {start + 3, VaultKind::bedrock}};
  EXPECT_EQ(seen, expected);
  EXPECT_EQ(kindChanges, 2);
}

TEST(ContextWindowRuleTest, KeepsAsciiDigitsAndRefusesWhatTheAgentCannotRead) {
  using Kind = ContextWindowRule::Decision::Kind;
  const struct {
    QString typed;
    Kind kind;
    const char* stored;
  } cases[] = {
      {"200k", Kind::store, "200"},
      {"1,000,000", Kind::store, "1000000"},
      {"007", Kind::store, "007"},
      {"10000000", Kind::store, "10000000"},
      {"0", Kind::remove, ""},
      {"000", Kind::remove, ""},
      {"", Kind::remove, ""},
      {"abc", Kind::remove, ""},
      {QString::fromUtf8("٢٠٠"), Kind::remove, ""},
      {QString::fromUtf8("²⁰⁰"), Kind::remove, ""},
      {QString::fromUtf8("2٢0"), Kind::store, "20"},
      {"10000001", Kind::tooLarge, ""},
      {"0000000000000000000000001", Kind::store, "0000000000000000000000001"},
      {"1234567890123456789012345", Kind::tooLarge, ""},
      {"-5", Kind::store, "5"},
  };
  for (const auto& c : cases) {
    const ContextWindowRule::Decision decision = ContextWindowRule::decide(c.typed);
    EXPECT_EQ(decision.kind, c.kind) << c.typed.toStdString();
    EXPECT_EQ(decision.digits, c.stored) << c.typed.toStdString();
  }
}

}  // namespace
