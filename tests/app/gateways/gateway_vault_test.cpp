// The gateway, Bedrock and Vertex vault templates: base-URL normalisation, completeness, the
// pairs they build and the Bedrock credentials.
#include <QSettings>
#include <gtest/gtest.h>

#include "gateways/bedrock_vault.h"
#include "gateways/gateway_vault.h"
#include "gateways/open_router_vault.h"
#include "gateways/vertex_vault.h"
#include "gateway_fixtures.h"

namespace {

TEST(GatewayVaultTest, NormalizedBaseURLTable) {
  const struct {
    const char* raw;
    std::optional<QString> normalized;
  } cases[] = {
      {"  https://gw.example/api \n", "https://gw.example/api"},
      {"https://gw.example/v1/", "https://gw.example"},
      {"https://gw.example/V1//", "https://gw.example"},
      {"https://gw.example/v1/v1", "https://gw.example/v1"},
      {"https://gw.example/api/v1", "https://gw.example/api"},
      {"https://gw.example/v12", "https://gw.example/v12"},
      {"http://localhost:4000/", "http://localhost:4000"},
      {"HTTPS://GW.Example:8443/Path", "HTTPS://GW.Example:8443/Path"},
      {"https://gw.example/api?x=1", "https://gw.example/api?x=1"},
      {"localhost:4000", std::nullopt},
      {"gw.example/v1", std::nullopt},
      {"ftp://gw.example", std::nullopt},
      {"https://", std::nullopt},
      {"http:/just/a/path", std::nullopt},
      {"   ", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(GatewayVault::normalizedBaseURL(c.raw), c.normalized) << c.raw;
}

TEST(GatewayVaultTest, CompletenessReadsSwitchedOnVariablesAndTheLastDuplicate) {
  const struct {
    const char* what;
    EnvVault vault;
    bool complete;
  } cases[] = {
      {"URL, key and an empty API key",
       vaultOf("g", VaultKind::gateway, {{"ANTHROPIC_BASE_URL", "https://g"}, {"ANTHROPIC_AUTH_TOKEN", "k"}, {"ANTHROPIC_API_KEY", ""}}),
       true},
      {"key of spaces only",
       vaultOf("g", VaultKind::gateway, {{"ANTHROPIC_BASE_URL", "https://g"}, {"ANTHROPIC_AUTH_TOKEN", "  "}, {"ANTHROPIC_API_KEY", ""}}),
       false},
      {"no ANTHROPIC_API_KEY at all",
       vaultOf("g", VaultKind::gateway, {{"ANTHROPIC_BASE_URL", "https://g"}, {"ANTHROPIC_AUTH_TOKEN", "k"}}), false},
      {"the key switched off",
       vaultOf("g", VaultKind::gateway, {{"ANTHROPIC_BASE_URL", "https://g"}, {"-ANTHROPIC_AUTH_TOKEN", "k"}, {"ANTHROPIC_API_KEY", ""}}),
       false},
      {"the later of two base URLs is empty",
       vaultOf("g", VaultKind::gateway,
               {{"ANTHROPIC_BASE_URL", "https://g"}, {"ANTHROPIC_AUTH_TOKEN", "k"}, {"ANTHROPIC_API_KEY", ""}, {"ANTHROPIC_BASE_URL", ""}}),
       false},
      {"the later of two base URLs is set",
       vaultOf("g", VaultKind::gateway,
               {{"ANTHROPIC_BASE_URL", ""}, {"ANTHROPIC_AUTH_TOKEN", "k"}, {"ANTHROPIC_API_KEY", ""}, {"ANTHROPIC_BASE_URL", "https://g"}}),
       true},
      {"no variables", vaultOf("g", VaultKind::gateway), false},
  };
  for (const auto& c : cases) EXPECT_EQ(GatewayVault::isComplete(c.vault), c.complete) << c.what;

  // A switched-off key does not count for completeness, but it is still the vault's key.
  const EnvVault off = vaultOf("g", VaultKind::gateway, {{"-ANTHROPIC_AUTH_TOKEN", " sk-1 "}, {"ANTHROPIC_AUTH_TOKEN", "sk-2"}});
  EXPECT_EQ(GatewayVault::apiKey(off), " sk-1 ") << "the first, untrimmed";
  EXPECT_FALSE(GatewayVault::apiKey(vaultOf("g", VaultKind::gateway)));
}

TEST(GatewayVaultTest, CloudCompleteness) {
  EXPECT_TRUE(BedrockVault::isComplete(vaultOf("b", VaultKind::bedrock, {{"CLAUDE_CODE_USE_BEDROCK", "1"}})));
  EXPECT_FALSE(BedrockVault::isComplete(vaultOf("b", VaultKind::bedrock, {{"-CLAUDE_CODE_USE_BEDROCK", "1"}})));
  EXPECT_FALSE(BedrockVault::isComplete(vaultOf("b", VaultKind::bedrock, {{"CLAUDE_CODE_USE_BEDROCK", ""}})));
  EXPECT_TRUE(VertexVault::isComplete(
      vaultOf("v", VaultKind::vertex, {{"CLAUDE_CODE_USE_VERTEX", "1"}, {"ANTHROPIC_VERTEX_PROJECT_ID", " "}})))
      << "values are not trimmed";
  EXPECT_FALSE(VertexVault::isComplete(vaultOf("v", VaultKind::vertex, {{"CLAUDE_CODE_USE_VERTEX", "1"}})));
}

TEST(GatewayVaultTest, PairsInOrderTrimmingKeysNotModels) {
  using Pairs = EnvPairList;
  EXPECT_EQ(GatewayVault::pairs("https://g", "  sk-1 \n", QString(" big "), QString()),
            (Pairs{{"ANTHROPIC_BASE_URL", "https://g"},
                   {"ANTHROPIC_AUTH_TOKEN", "sk-1"},
                   {"ANTHROPIC_API_KEY", ""},
                   {"CLAUDE_CODE_ENABLE_GATEWAY_MODEL_DISCOVERY", "1"},
                   {"ANTHROPIC_MODEL", " big "}}));
  EXPECT_EQ(BedrockVault::pairs("  ", {}, QString("m"), QString("f")),
            (Pairs{{"CLAUDE_CODE_USE_BEDROCK", "1"}, {"ANTHROPIC_MODEL", "m"}, {"ANTHROPIC_DEFAULT_HAIKU_MODEL", "f"}}));
  EXPECT_EQ(BedrockVault::pairs(" us-east-1 ", {"p ", "", " AK", "SK", "  "}, std::nullopt, std::nullopt),
            (Pairs{{"CLAUDE_CODE_USE_BEDROCK", "1"},
                   {"AWS_REGION", "us-east-1"},
                   {"AWS_PROFILE", "p"},
                   {"AWS_ACCESS_KEY_ID", "AK"},
                   {"AWS_SECRET_ACCESS_KEY", "SK"}}));
  EXPECT_EQ(VertexVault::pairs("global", " proj ", "", std::nullopt, QString("f ")),
            (Pairs{{"CLAUDE_CODE_USE_VERTEX", "1"},
                   {"CLOUD_ML_REGION", "global"},
                   {"ANTHROPIC_VERTEX_PROJECT_ID", "proj"},
                   {"ANTHROPIC_DEFAULT_HAIKU_MODEL", "f "}}));
  // Only the gateway's API key may be empty.
  for (const Pairs& list : {BedrockVault::pairs(" ", {" ", " ", " ", " ", " "}, QString(), QString()),
                            VertexVault::pairs(" ", " ", " ", QString(), QString())})
    for (const auto& [key, value] : list) EXPECT_FALSE(value.isEmpty()) << key.toStdString();
}

TEST(GatewayVaultTest, BedrockCredentialsAndOuterEnvironment) {
  const EnvVault vault = vaultOf("b", VaultKind::bedrock,
                                 {{"AWS_PROFILE", ""}, {"AWS_PROFILE", "later"}, {"-AWS_ACCESS_KEY_ID", "AK"}, {"AWS_SESSION_TOKEN", "t"}});
  EXPECT_EQ(BedrockVault::credentials(vault), (BedrockVault::Credentials{"", "", "AK", "", "t"}))
      << "the first of a key decides, switched on or off";
  EXPECT_FALSE(BedrockVault::dependeDoAmbienteExterno(vault));
  EXPECT_TRUE(BedrockVault::dependeDoAmbienteExterno(vaultOf("b", VaultKind::bedrock, {{"AWS_SECRET_ACCESS_KEY", "s"}})));
  EXPECT_FALSE(BedrockVault::dependeDoAmbienteExterno(vaultOf("b", VaultKind::bedrock, {{"AWS_PROFILE", "dev"}})));
}

TEST(GatewayVaultTest, ManagedKeysPerKindAndCanonicalLookups) {
  EXPECT_EQ(GatewayVault::managedKeys().size(), 6);
  EXPECT_EQ(OpenRouterVault::managedKeys(), GatewayVault::managedKeys());
  EXPECT_EQ(BedrockVault::managedKeys().size(), 9);
  EXPECT_EQ(VertexVault::managedKeys().size(), 6);
  EXPECT_TRUE(GatewayVault::managedKeys(std::nullopt).isEmpty());
  EXPECT_TRUE(GatewayVault::managedKeys(VaultKind::generic).isEmpty());
  EXPECT_EQ(GatewayVault::managedKeys(VaultKind::openRouter), GatewayVault::managedKeys());
  EXPECT_EQ(GatewayVault::managedKeys(VaultKind::bedrock), BedrockVault::managedKeys());
  EXPECT_EQ(GatewayVault::managedKeys(VaultKind::vertex), VertexVault::managedKeys());

  // A key written decomposed ("e" + U+0301) is the same key as the precomposed one.
  const EnvVault vault = vaultOf("g", VaultKind::gateway, {{"CAF\xC3\x89", "composed"}});
  EXPECT_EQ(GatewayVault::valorNaoVazio(QString::fromUtf8("CAFE\xCC\x81"), vault), "composed");
  EXPECT_FALSE(GatewayVault::valorNaoVazio("CAFE", vault));
  EXPECT_FALSE(GatewayVault::valorNaoVazio("ANTHROPIC_BASE_URL", vaultOf("g", VaultKind::gateway, {{"ANTHROPIC_BASE_URL", ""}, {"ANTHROPIC_BASE_URL", "x"}})))
      << "an empty first variable hides later ones";
}

TEST(GatewayVaultTest, OpenRouterBaseURLIsOneSetting) {
  QSettings settings;
  settings.remove(OpenRouterVault::apiBaseURLKey);
  EXPECT_EQ(OpenRouterVault::apiBaseURL(), "https://openrouter.ai/api");
  settings.setValue(OpenRouterVault::apiBaseURLKey, " http://127.0.0.1:8123/api/ ");
  EXPECT_EQ(OpenRouterVault::apiBaseURL(), "http://127.0.0.1:8123/api");
  settings.setValue(OpenRouterVault::apiBaseURLKey, "  ");
  EXPECT_EQ(OpenRouterVault::apiBaseURL(), "https://openrouter.ai/api");
  settings.remove(OpenRouterVault::apiBaseURLKey);
}

}  // namespace
