// The one reading of a stored colour text (work groups, vaults, send targets): one to eight
// hexadecimal digits with an optional leading "+", nothing else. "#", "0x", blanks and signs other
// than "+" are refused, unlike QString::toUInt(…, 16), which takes some of them.
#pragma once

#include <QColor>
#include <QString>
#include <optional>

namespace ColorHex {

std::optional<quint32> parse(const QString& text);
// sRGB with red from bits 16 to 23, green from 8 to 15, blue from 0 to 7, fully opaque; none for
// a missing or unreadable text.
std::optional<QColor> color(const std::optional<QString>& text);

}  // namespace ColorHex
