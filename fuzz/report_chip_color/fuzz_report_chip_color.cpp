// Bytes become a group's stored colour: the chip colour never crashes, a text it accepts holds
// hexadecimal digits only (at most eight after leading zeros), and an accepted text's colour is
// the low 24 bits of its value; anything else gives the fallback colour.
#include <QString>

#include <cstdint>
#include <cstdlib>

#include "report/report_chip_color.h"

namespace {

void check(bool condition) {
  if (!condition) std::abort();
}

bool hexadecimalOnly(const QString& text) {
  int significant = 0;
  for (const QChar c : text) {
    const bool digit = (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
    if (!digit) return false;
    if (significant > 0 || c != u'0') ++significant;
  }
  return !text.isEmpty() && significant <= 8;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
  const std::optional<quint32> value = ReportChipColor::parse(text);
  check(value.has_value() == hexadecimalOnly(text));
  const Theme::DynamicColor color = ReportChipColor::chipColor(text);
  if (value) {
    check(color.light() == color.dark());
    check((color.light().rgb() & 0xFFFFFF) == (*value & 0xFFFFFF));
  } else {
    check(color == Theme::Colors::always);
  }
  return 0;
}
