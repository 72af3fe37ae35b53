// The one JSON document the usage advisor sends the model: the range's totals and breakdowns, the
// live quota and its history, with Portuguese keys. Deterministic bytes: keys ascending, two
// decimals rounded halves away from zero, whole percents checked, and every date the calendar
// date of its instant in `zone`, so the whole document counts days in one calendar.
#pragma once

#include <QDateTime>
#include <QString>
#include <QTimeZone>

#include "usage/usage_aggregates.h"
#include "usage/usage_quota_snapshot.h"

namespace UsageAdvisorDataset {

QString build(const UsageAggregates& aggregates, UsageRange range, const UsageQuotaSnapshot& quota,
              const QDateTime& now, const QTimeZone& zone = QTimeZone::systemTimeZone());

}  // namespace UsageAdvisorDataset
