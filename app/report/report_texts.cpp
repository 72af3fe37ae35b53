#include "report/report_texts.h"

#include <charconv>
#include <cmath>

#include "kit/duration_format.h"

namespace ReportTexts {

QString dash() { return QStringLiteral("\u2014"); }

QString fixed(double value, int decimals) {
  if (!std::isfinite(value)) return QString::number(value);
  char buffer[400];
  const std::to_chars_result written =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
  if (written.ec != std::errc()) return QString::number(value, 'f', decimals);
  return QString::fromLatin1(buffer, int(written.ptr - buffer));
}

QString money(const std::optional<double>& dollars) {
  if (!dollars) return dash();
  return QLatin1Char('$') + fixed(*dollars, *dollars >= 10 ? 0 : 2);
}

QString duration(double seconds) {
  if (std::isfinite(seconds) && seconds >= 1) return DurationFormat::compact(seconds);
  return QStringLiteral("\u00B7");
}

QString percent(double share) { return QString::asprintf("%.0f%%", std::round(share * 100)); }

QString count(qint64 value) { return QString::number(value); }

}  // namespace ReportTexts
