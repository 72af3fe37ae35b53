// The colour a team's stored colour text stands for: six hexadecimal digits (either case, no "#")
// as red, green and blue; of eight digits the last six count. A text that is empty or holds any
// other character stands for no colour, which the sidebar and the navigator draw as the faded
// default. Pure; any thread.
#pragma once

#include <QColor>
#include <QString>
#include <optional>

namespace GroupColour {

std::optional<QColor> of(const QString& hex);
std::optional<QColor> of(const std::optional<QString>& hex);

}  // namespace GroupColour
