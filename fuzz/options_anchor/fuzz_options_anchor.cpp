// Feeds arbitrary bytes to the anchor reader: it yields a point only for exactly two numbers, and
// a point it yields reads back unchanged from its own written form.
#include <QByteArray>
#include <QString>

#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "kit/text/anchor_text.h"

namespace {

void check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  const std::optional<QPointF> anchor = AnchorText::parse(text);
  if (!anchor) return 0;
  check(text.count(QLatin1Char(',')) >= 1);
  if (!std::isfinite(anchor->x()) || !std::isfinite(anchor->y())) return 0;
  const QString written = AnchorText::format(*anchor);
  check(written.count(QLatin1Char(',')) == 1);
  const std::optional<QPointF> again = AnchorText::parse(written);
  check(again.has_value());
  check(again->x() == anchor->x() && again->y() == anchor->y());
  return 0;
}
