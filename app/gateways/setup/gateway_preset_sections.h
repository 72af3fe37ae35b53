// The preset picker's list for a search text: the matching presets grouped into the four sections
// (on this machine, hosted endpoints, with their own setup, not supported) in that order, each in
// table order, empty sections left out. A preset whose own setup sheet is not available in this
// app is listed as not supported, with the reason "Gateway Preset Sheet Missing", so a click on it
// never closes the gateway sheet into nothing. Pure; main thread.
#pragma once

#include <QList>
#include <QString>
#include <functional>
#include <optional>

#include "gateways/gateway_preset.h"

namespace GatewayPresetSections {

struct Section {
  GatewayPreset::Family::Kind family;
  QString titleKey;
  QList<GatewayPreset> presets;
};

// Whether the setup sheet of an own-sheet preset (none: the OpenRouter sheet) can be opened.
using SheetAvailable = std::function<bool(const std::optional<VaultKind>&)>;

// `available` none: every own sheet is available.
QList<Section> of(const QString& busca, const SheetAvailable& available = {});

}  // namespace GatewayPresetSections
