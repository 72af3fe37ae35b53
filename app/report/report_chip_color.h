// The colour of a work group's chip from the group's stored colour: exactly hexadecimal digits
// (no sign, prefix or space), at most 32 bits' worth, read as 0xRRGGBB with higher bits ignored;
// anything else gives the palette's `always`. The same in both appearances. Any thread.
#pragma once

#include <QString>
#include <optional>

#include "kit/theme.h"

namespace ReportChipColor {

// The 32-bit value of the text, or none when it is not such a number.
std::optional<quint32> parse(const QString& hex);
Theme::DynamicColor chipColor(const std::optional<QString>& colorHex);

}  // namespace ReportChipColor
