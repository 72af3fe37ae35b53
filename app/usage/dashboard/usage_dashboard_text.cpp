#include "usage/dashboard/usage_dashboard_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "kit/localization_manager.h"
#include "transcripts/usage_pricing.h"
#include "usage/usage_format.h"

namespace UsageDashboardText {

QString dollars(double amount, const QLocale& locale) {
  if (!std::isfinite(amount)) return kNoFigure;
  return UsageFormat::cost(amount, locale);
}

QString fixedPercent(double value, int digits) {
  if (!std::isfinite(value)) return kNoFigure;
  // Room for the 309 whole digits of the largest double and the fraction.
  char buffer[400];
  const auto [end, error] =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, std::clamp(digits, 0, 20));
  if (error != std::errc()) return kNoFigure;
  return QString::fromLatin1(buffer, end - buffer) + u'%';
}

double barFraction(double share) {
  if (!std::isfinite(share)) return 0;
  return std::clamp(share, 0.0, 1.0);
}

std::optional<QString> noPriceHint(const QString& modelLabel) {
  if (UsagePricing::rateForShortName(modelLabel) || UsagePricing::rate(modelLabel)) return std::nullopt;
  return localizedFormat(QStringLiteral("Usage No Price Known"), {modelLabel});
}

}  // namespace UsageDashboardText
