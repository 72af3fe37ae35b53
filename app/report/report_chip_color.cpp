#include "report/report_chip_color.h"

namespace ReportChipColor {

namespace {
constexpr int kChipMaxDigits = 8;

int chipDigitValue(QChar c) {
  if (c >= u'0' && c <= u'9') return c.unicode() - u'0';
  if (c >= u'a' && c <= u'f') return c.unicode() - u'a' + 10;
  if (c >= u'A' && c <= u'F') return c.unicode() - u'A' + 10;
  return -1;
}
}  // namespace

std::optional<quint32> parse(const QString& hex) {
  if (hex.isEmpty()) return std::nullopt;
  quint32 value = 0;
  int significant = 0;
  for (const QChar c : hex) {
    const int digit = chipDigitValue(c);
    if (digit < 0) return std::nullopt;
    if (significant == 0 && digit == 0) continue;  // leading zeros
    if (++significant > kChipMaxDigits) return std::nullopt;
    value = value << 4 | quint32(digit);
  }
  return value;
}

Theme::DynamicColor chipColor(const std::optional<QString>& colorHex) {
  const std::optional<quint32> value = colorHex ? parse(*colorHex) : std::nullopt;
  if (!value) return Theme::Colors::always;
  return Theme::same(Theme::rgb(int(*value >> 16 & 0xFF), int(*value >> 8 & 0xFF), int(*value & 0xFF)));
}

}  // namespace ReportChipColor
