#include "teams/group_colour.h"

namespace {

constexpr qsizetype kMostDigits = 8;  // a 32-bit number

int colourHexDigit(QChar c) {
  const char16_t u = c.unicode();
  if (u >= u'0' && u <= u'9') return u - u'0';
  if (u >= u'a' && u <= u'f') return u - u'a' + 10;
  if (u >= u'A' && u <= u'F') return u - u'A' + 10;
  return -1;
}

}  // namespace

namespace GroupColour {

std::optional<QColor> of(const QString& hex) {
  if (hex.isEmpty() || hex.size() > kMostDigits) return std::nullopt;
  quint32 value = 0;
  for (QChar c : hex) {
    const int digit = colourHexDigit(c);
    if (digit < 0) return std::nullopt;
    value = (value << 4) | quint32(digit);
  }
  return QColor::fromRgb(int((value >> 16) & 0xFF), int((value >> 8) & 0xFF), int(value & 0xFF));
}

std::optional<QColor> of(const std::optional<QString>& hex) { return hex ? of(*hex) : std::nullopt; }

}  // namespace GroupColour
