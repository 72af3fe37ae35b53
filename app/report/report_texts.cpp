#include "report/report_texts.h"

#include <cmath>

#include "kit/duration_format.h"

namespace ReportTexts {

QString dash() { return QStringLiteral("\u2014"); }

QString money(const std::optional<double>& dollars) {
  if (!dollars) return dash();
  if (*dollars >= 10) return QString::asprintf("$%.0f", *dollars);
  return QString::asprintf("$%.2f", *dollars);
}

QString duration(double seconds) {
  if (std::isfinite(seconds) && seconds >= 1) return DurationFormat::compact(seconds);
  return QStringLiteral("\u00B7");
}

QString percent(double share) { return QString::asprintf("%.0f%%", std::round(share * 100)); }

QString count(qint64 value) { return QString::number(value); }

}  // namespace ReportTexts
