// The colours of every usage chart: each known model family keeps one colour everywhere, other
// models share the overflow colour, and bars of a plain quantity use the magnitude colour. Each
// colour has a light and a dark value; views resolve it for the appearance in force, the PDF with
// the light scheme.
#pragma once

#include <QString>
#include <optional>

#include "kit/theme.h"

namespace UsagePalette {

inline constexpr int kSlotCount = 6;

// The slot of the model whose short name ("Opus 4.8") equals `shortName` exactly, or none.
std::optional<int> slotIndex(const QString& shortName);
// Slot 0 to 5; out-of-range slots give the overflow colour.
Theme::DynamicColor slot(int index);
Theme::DynamicColor overflow();
Theme::DynamicColor magnitude();
// The slot colour of a model label, or the overflow colour.
Theme::DynamicColor forModel(const QString& shortName);

}  // namespace UsagePalette
