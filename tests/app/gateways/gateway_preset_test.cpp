// The preset catalogue and its search.
#include <gtest/gtest.h>

#include "gateway_fixtures.h"
#include "gateways/gateway_preset.h"

namespace {

const QStringList kAllIds{"ollama", "lmstudio", "litellm", "deepseek", "moonshot",
                          "minimax", "zai", "openrouter", "bedrock", "vertex"};

TEST(GatewayPresetTest, CatalogueInDisplayOrder) {
  const auto& all = GatewayPreset::all();
  EXPECT_EQ(idsOf(all), kAllIds);
  using Kind = GatewayPreset::Family::Kind;
  for (const GatewayPreset& preset : all) {
    const bool ownSheet = preset.family.kind == Kind::ownSheet;
    EXPECT_EQ(preset.baseURL.has_value(), !ownSheet) << preset.id.toStdString();
    ASSERT_TRUE(preset.noteKey) << preset.id.toStdString();
    if (!preset.baseURL) continue;
    const QString url = *preset.baseURL;
    EXPECT_FALSE(url.endsWith('/') || url.endsWith("/v1")) << url.toStdString();
    const char* scheme = preset.family.kind == Kind::local ? "http://localhost:" : "https://";
    EXPECT_TRUE(url.startsWith(scheme)) << url.toStdString();
  }
  EXPECT_EQ(all[0].baseURL, "http://localhost:11434");
  EXPECT_EQ(all[6].baseURL->section('/', 3), "api/anthropic") << "Z.ai's path";
  // OpenRouter alone has its own sheet without a vault kind; the clouds carry theirs.
  EXPECT_EQ(all[7].family, GatewayPreset::Family::ownSheet(std::nullopt));
  EXPECT_EQ(all[8].family, GatewayPreset::Family::ownSheet(VaultKind::bedrock));
  EXPECT_EQ(all[9].family, GatewayPreset::Family::ownSheet(VaultKind::vertex));
}

TEST(GatewayPresetTest, MatchingTable) {
  const struct {
    const char* query;
    QStringList ids;
  } cases[] = {
      {"  \n ", kAllIds},
      {"", kAllIds},
      {"lm", {"lmstudio", "litellm", "zai"}},  // "Z.ai (GLM)" holds it too, case aside
      {"KIMI", {"moonshot"}},
      {"GLM", {"zai"}},
      {"studio", {"lmstudio"}},
      {"anthropic", {}},  // base URLs are not searched
      {"  vertex  ", {"vertex"}},
      {"zai", {"zai"}},  // the id matches where the name ("Z.ai (GLM)") does not
      {"Own Key", {}},   // nor notes
  };
  for (const auto& c : cases) EXPECT_EQ(idsOf(GatewayPreset::matching(c.query)), c.ids) << c.query;
}

}  // namespace
