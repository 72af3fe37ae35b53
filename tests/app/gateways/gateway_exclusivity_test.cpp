// One gateway wins among a card's vaults: the winner, the shadowed vaults and what they lose, and
// the vaults a switch-on turns off.
#include <gtest/gtest.h>

#include "gateways/gateway_exclusivity.h"
#include "gateway_fixtures.h"

namespace {

using Level = EnvResolver::Level;
using GatewayExclusivity::Candidate;

const EnvVault kGlobalGateway = vaultOf("global-gw", VaultKind::gateway, {
    {"ANTHROPIC_BASE_URL", "https://g"}, {"ANTHROPIC_AUTH_TOKEN", "k"}, {"ANTHROPIC_API_KEY", ""},
    {"ANTHROPIC_MODEL", "m"}, {"ANTHROPIC_DEFAULT_HAIKU_MODEL", "f"},
    {"CLAUDE_CODE_ENABLE_GATEWAY_MODEL_DISCOVERY", "1"}, {"HTTP_PROXY", "http://proxy"}});
const EnvVault kSessionGateway = vaultOf("session-gw", VaultKind::openRouter, {{"ANTHROPIC_BASE_URL", "https://or"}});
const EnvVault kPlain = vaultOf("plain", VaultKind::generic, {{"ANTHROPIC_BASE_URL", "https://own"}});

TEST(GatewayExclusivityTest, WinnerTable) {
  const EnvVault other = vaultOf("other", VaultKind::bedrock);
  const EnvVault later = vaultOf("later", VaultKind::vertex);
  const struct {
    const char* what;
    QList<Candidate> candidates;
    std::optional<QString> winner;
    QStringList shadowed;
  } cases[] = {
      {"no gateway-kind candidate", {{Level::global, kPlain}, {Level::session, vaultOf("k", std::nullopt)}}, std::nullopt, {}},
      {"session beats global", {{Level::global, kGlobalGateway}, {Level::session, kSessionGateway}}, "session-gw", {"global-gw"}},
      {"two at the session level: the later", {{Level::session, other}, {Level::session, later}}, "later", {"other"}},
      {"a vault counts at its highest level",
       {{Level::global, kGlobalGateway}, {Level::global, other}, {Level::session, kGlobalGateway}}, "global-gw", {"other"}},
      {"a shadowed vault listed twice appears once, first place",
       {{Level::global, other}, {Level::project, later}, {Level::group, other}, {Level::session, kSessionGateway}},
       "session-gw", {"other", "later"}},
      {"plain vaults are not candidates", {{Level::card, kPlain}, {Level::global, other}}, "other", {}},
  };
  for (const auto& c : cases) {
    const auto outcome = GatewayExclusivity::vencedor(c.candidates);
    EXPECT_EQ(outcome.vencedor ? std::optional<QString>(outcome.vencedor->id) : std::nullopt, c.winner) << c.what;
    EXPECT_EQ(idsOf(outcome.sombreados), c.shadowed) << c.what;
  }
}

TEST(GatewayExclusivityTest, CanonicallyEquivalentIdsAreOneVault) {
  const EnvVault composed = vaultOf(QString::fromUtf8("caf\xC3\xA9"), VaultKind::gateway, {{"ANTHROPIC_MODEL", "m"}});
  const EnvVault decomposed = vaultOf(QString::fromUtf8("cafe\xCC\x81"), VaultKind::gateway);
  const auto outcome = GatewayExclusivity::vencedor(
      {{Level::session, composed}, {Level::global, kGlobalGateway}, {Level::global, decomposed}});
  ASSERT_TRUE(outcome.vencedor);
  // Both entries are one vault counted at the session level; the later entry is the winner's.
  EXPECT_EQ(outcome.vencedor->id, decomposed.id);
  EXPECT_EQ(idsOf(outcome.sombreados), QStringList{"global-gw"});
  EXPECT_TRUE(GatewayExclusivity::aoLigar(composed, {decomposed, kSessionGateway}) == QList<EnvVault>{kSessionGateway});
  EXPECT_TRUE(GatewayExclusivity::aplicando({decomposed}, {composed})[0].vars.isEmpty()) << "the same vault is stripped";
}

TEST(GatewayExclusivityTest, ShadowedVaultsLoseTheirTemplateKeysOnly) {
  const EnvVault bedrock = vaultOf("b", VaultKind::bedrock, {
      {"CLAUDE_CODE_USE_BEDROCK", "1"}, {"AWS_REGION", "r"}, {"AWS_PROFILE", "p"}, {"AWS_BEARER_TOKEN_BEDROCK", "t"},
      {"AWS_ACCESS_KEY_ID", "a"}, {"AWS_SECRET_ACCESS_KEY", "s"}, {"AWS_SESSION_TOKEN", "st"},
      {"ANTHROPIC_MODEL", "m"}, {"-ANTHROPIC_DEFAULT_HAIKU_MODEL", "f"}, {"KEEP", "1"}});
  const EnvVault vertex = vaultOf("v", VaultKind::vertex, {
      {"CLAUDE_CODE_USE_VERTEX", "1"}, {"CLOUD_ML_REGION", "r"}, {"ANTHROPIC_VERTEX_PROJECT_ID", "p"},
      {"GOOGLE_APPLICATION_CREDENTIALS", "c"}, {"ANTHROPIC_MODEL", "m"}, {"ANTHROPIC_DEFAULT_HAIKU_MODEL", "f"},
      {"ANTHROPIC_BASE_URL", "kept: not a Vertex key"}});
  const QList<EnvVault> list{kPlain, kGlobalGateway, bedrock, vertex, kSessionGateway};
  const QList<EnvVault> applied = GatewayExclusivity::aplicando({kGlobalGateway, bedrock, vertex}, list);
  ASSERT_EQ(applied.size(), list.size());
  EXPECT_EQ(applied[0], kPlain);
  EXPECT_EQ(keysOf(applied[1]), QStringList{"HTTP_PROXY"}) << "six gateway keys gone";
  EXPECT_EQ(keysOf(applied[2]), QStringList{"KEEP"}) << "nine Bedrock keys gone, switched off or not";
  EXPECT_EQ(keysOf(applied[3]), QStringList{"ANTHROPIC_BASE_URL"}) << "six Vertex keys gone";
  EXPECT_EQ(applied[4], kSessionGateway) << "the winner is untouched";
  EXPECT_EQ(GatewayExclusivity::aplicando({}, list), list);
  // A generic vault passed as shadowed has no template to strip.
  EXPECT_EQ(GatewayExclusivity::aplicando({kPlain}, {kPlain})[0], kPlain);
}

TEST(GatewayExclusivityTest, SwitchingOnTurnsTheOtherGatewaysOff) {
  const EnvVault bedrock = vaultOf("b", VaultKind::bedrock);
  const EnvVault vertex = vaultOf("v", VaultKind::vertex);
  const QList<EnvVault> list{vertex, kPlain, kGlobalGateway, kSessionGateway, bedrock};
  EXPECT_TRUE(GatewayExclusivity::aoLigar(kPlain, list).isEmpty());
  EXPECT_TRUE(GatewayExclusivity::aoLigar(vaultOf("k", std::nullopt), list).isEmpty());
  EXPECT_EQ(idsOf(GatewayExclusivity::aoLigar(kSessionGateway, list)), (QStringList{"v", "global-gw", "b"}));
}

}  // namespace
