#include "kit/color_hex.h"

namespace ColorHex {

std::optional<quint32> parse(const QString& text) {
  const QStringView digits = text.startsWith(QLatin1Char('+')) ? QStringView(text).mid(1) : QStringView(text);
  if (digits.isEmpty() || digits.size() > 8) return std::nullopt;
  quint32 value = 0;
  for (const QChar c : digits) {
    const int digit = c.unicode() < 128 ? QStringLiteral("0123456789abcdef").indexOf(c.toLower()) : -1;
    if (digit < 0) return std::nullopt;
    value = value * 16 + quint32(digit);
  }
  return value;
}

std::optional<QColor> color(const std::optional<QString>& text) {
  if (!text) return std::nullopt;
  const std::optional<quint32> value = parse(*text);
  if (!value) return std::nullopt;
  return QColor(int((*value >> 16) & 0xFF), int((*value >> 8) & 0xFF), int(*value & 0xFF));
}

}  // namespace ColorHex
