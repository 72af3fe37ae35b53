// The preset picker's sections for a search: which sections show, in which order, with which
// rows, and own-sheet presets whose sheet is not available listed as not supported.
#include <gtest/gtest.h>

#include "gateways/setup/gateway_preset_sections.h"

namespace {

using Kind = GatewayPreset::Family::Kind;

// "local: ollama lmstudio | remote: deepseek" for the sections of a search.
QString shape(const QList<GatewayPresetSections::Section>& sections) {
  QStringList parts;
  for (const auto& section : sections) {
    QStringList ids;
    for (const GatewayPreset& preset : section.presets) ids << preset.id;
    parts << section.titleKey.section(' ', -1).toLower() + ": " + ids.join(' ');
  }
  return parts.join(" | ");
}

TEST(GatewayPresetSections, SearchesGiveTheirSectionsInOrder) {
  const QString all = "local: ollama lmstudio litellm | remote: deepseek moonshot minimax zai | "
                      "other: openrouter bedrock vertex";
  const struct {
    QString busca;
    QString shape;
  } cases[] = {
      {"", all},
      {"   ", all},
      {"\n\t ", all},
      {"  lmstudio  ", "local: lmstudio"},
      {"OLLAMA", "local: ollama"},
      {"ai", "remote: zai | other: vertex"},
      {"11434", ""},
      {"anthropic", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(shape(GatewayPresetSections::of(c.busca)), c.shape) << c.busca.toStdString();
}

TEST(GatewayPresetSections, OwnSheetsNotAvailableAreListedAsUnsupportedLast) {
  const auto onlyClouds = [](const std::optional<VaultKind>& kind) { return kind.has_value(); };
  const auto sections = GatewayPresetSections::of("", onlyClouds);
  ASSERT_EQ(sections.size(), 4);
  EXPECT_EQ(sections[2].family, Kind::ownSheet);
  EXPECT_EQ(shape({sections[2]}), "other: bedrock vertex");
  EXPECT_EQ(sections[3].family, Kind::unsupported);
  EXPECT_EQ(sections[3].titleKey, "Gateway Preset Section Unsupported");
  ASSERT_EQ(sections[3].presets.size(), 1);
  EXPECT_EQ(sections[3].presets[0].id, "openrouter");
  EXPECT_EQ(sections[3].presets[0].family, GatewayPreset::Family::unsupported("Gateway Preset Sheet Missing"));
  EXPECT_EQ(shape(GatewayPresetSections::of("", [](const auto&) { return false; })).section(" | ", -1),
            "unsupported: openrouter bedrock vertex");
}

}  // namespace
