#include "usage/dashboard/usage_projection_texts.h"

#include <algorithm>
#include <cmath>

#include "kit/localization_manager.h"
#include "usage/dashboard/usage_dashboard_text.h"
#include "usage/usage_format.h"

namespace {

QString roundedText(double percent) {
  const std::optional<qint64> rounded = UsageFormat::roundedInteger(percent);
  return rounded ? QString::number(*rounded) : UsageDashboardText::kNoFigure;
}

}  // namespace

namespace UsageProjectionTexts {

UsageOverrunBadge overrunBadge(qsizetype overruns, qsizetype days, const QLocale& locale) {
  const qsizetype basis = days >= 2 ? days : 1;
  const QString dayText = localizedFormat(days < 2 ? QStringLiteral("Days Count One") : QStringLiteral("Days Count Many"),
                                          {UsageFormat::decimal(double(basis), 0, 0, locale)});
  UsageOverrunBadge badge;
  if (overruns == 0)
    badge.text = localizedFormat(QStringLiteral("Quota Overruns Zero"), {dayText});
  else if (overruns == 1)
    badge.text = localizedFormat(QStringLiteral("Quota Overruns One"), {QStringLiteral("1"), dayText});
  else
    badge.text = localizedFormat(QStringLiteral("Quota Overruns Many"), {QString::number(overruns), dayText});
  // overruns ÷ basis ≥ 1/7, in whole numbers.
  badge.frequent = overruns * 7 >= basis;
  return badge;
}

std::optional<QString> resetChip(double percentAtReset) {
  if (!std::isfinite(percentAtReset) || !(percentAtReset > 100)) return std::nullopt;
  return localizedFormat(QStringLiteral("Projection At Reset"), {roundedText(percentAtReset)});
}

double scaleTop(double percentAtReset) {
  if (!std::isfinite(percentAtReset)) return kScaleFloor;
  return std::max(kScaleHeadroom * percentAtReset, kScaleFloor);
}

QString tooltipPercent(double percent) {
  return localizedFormat(QStringLiteral("Percent Of Limit"), {roundedText(percent)});
}

QString tooltipDetail(const UsageProjectionPoint& point, const QLocale& locale) {
  if (point.isProjected) return localized(QStringLiteral("Projected Label"));
  if (point.isPartial) return localized(QStringLiteral("Partial Day Label"));
  return localizedFormat(QStringLiteral("Equivalent In Day"), {UsageDashboardText::dollars(point.dayCost, locale)});
}

}  // namespace UsageProjectionTexts
