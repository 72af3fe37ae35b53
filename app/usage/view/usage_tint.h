// The colours the usage views pick from a figure: a quota percentage (green below 70, amber below
// 90, red from 90) and the minutes a session has left at its pace (red below 10, amber below 30).
// Percentages come from vendor replies, so a value that is not a finite number has no colour and
// its bar or pip is drawn empty.
#pragma once

#include <QColor>
#include <optional>

#include "kit/theme.h"

namespace UsageTint {

std::optional<Theme::DynamicColor> quota(double percent);
Theme::DynamicColor burn(int minutes);
// The fraction of a bar a percentage fills: 0 to 1, and 0 for a value that is not finite.
double fill(double percent);

// The fixed colours of the radial chrome and the platform's named colours.
QColor white(double opacity);
QColor black(double opacity);
QColor systemOrange();
QColor systemCyan();
QColor systemPurple();

}  // namespace UsageTint
