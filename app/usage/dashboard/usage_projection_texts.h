// The weekly projection block's texts: the overrun badge (how often the quota ceiling was hit over
// the days of history, and whether that is about once a week or more), the reset chip, the
// chart's vertical scale and the tooltip of one day. Rounded percents round halves away from zero;
// a percent that is not finite shows no chip, reads "—" in the tooltip and scales the chart to
// 115. Pure values, any thread.
#pragma once

#include <QLocale>
#include <QString>
#include <optional>

#include "usage/usage_projection.h"

struct UsageOverrunBadge {
  QString text;
  bool frequent = false;  // at least one overrun in seven days: the cancel tint, else allow
};

namespace UsageProjectionTexts {

inline constexpr double kScaleFloor = 115;
inline constexpr double kScaleHeadroom = 1.05;

UsageOverrunBadge overrunBadge(qsizetype overruns, qsizetype days, const QLocale& locale = QLocale());
// "Projection At Reset" with the rounded percent, only above 100.
std::optional<QString> resetChip(double percentAtReset);
// The top of the percent scale: max(1.05 × the percent at reset, 115).
double scaleTop(double percentAtReset);
// "Percent Of Limit" with the rounded percent.
QString tooltipPercent(double percent);
// "Projected Label", "Partial Day Label", or "Equivalent In Day" with the day's dollar text.
QString tooltipDetail(const UsageProjectionPoint& point, const QLocale& locale = QLocale());

}  // namespace UsageProjectionTexts
