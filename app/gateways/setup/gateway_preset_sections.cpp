#include "gateways/setup/gateway_preset_sections.h"

#include <array>

namespace GatewayPresetSections {

QList<Section> of(const QString& busca, const SheetAvailable& available) {
  using Kind = GatewayPreset::Family::Kind;
  std::array<Section, 4> sections{{{Kind::local, QStringLiteral("Gateway Preset Section Local"), {}},
                                   {Kind::remote, QStringLiteral("Gateway Preset Section Remote"), {}},
                                   {Kind::ownSheet, QStringLiteral("Gateway Preset Section Other"), {}},
                                   {Kind::unsupported, QStringLiteral("Gateway Preset Section Unsupported"), {}}}};
  for (GatewayPreset preset : GatewayPreset::matching(busca)) {
    if (preset.family.kind == Kind::ownSheet && available && !available(preset.family.vaultKind))
      preset.family = GatewayPreset::Family::unsupported(QStringLiteral("Gateway Preset Sheet Missing"));
    for (Section& section : sections)
      if (section.family == preset.family.kind) section.presets.append(preset);
  }
  QList<Section> shown;
  for (Section& section : sections)
    if (!section.presets.isEmpty()) shown.append(std::move(section));
  return shown;
}

}  // namespace GatewayPresetSections
