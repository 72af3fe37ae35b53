#include "report/live_totals.h"

namespace {

constexpr std::pair<const char*, double LiveTotals::*> kDurations[] = {
    {"working", &LiveTotals::working},
    {"awaitingHuman", &LiveTotals::awaitingHuman},
    {"idle", &LiveTotals::idle},
    {"unobserved", &LiveTotals::unobserved},
};

}  // namespace

QJsonObject LiveTotals::toJson(const std::function<QJsonValue(double)>& date) const {
  QJsonObject object;
  for (const auto& [key, field] : kDurations) object.insert(QLatin1String(key), this->*field);
  if (since) object.insert(QStringLiteral("since"), date(*since));
  if (current) object.insert(QStringLiteral("current"), ReportBands::kRaw.rawString(*current));
  return object;
}

std::optional<LiveTotals> LiveTotals::fromJson(const QJsonObject& object,
                                               const std::function<std::optional<double>(const QJsonValue&)>& date) {
  LiveTotals totals;
  for (const auto& [key, field] : kDurations) {
    const QJsonValue value = object.value(QLatin1String(key));
    if (!value.isDouble()) return std::nullopt;
    totals.*field = value.toDouble();
  }
  const QJsonValue since = object.value(QStringLiteral("since"));
  if (!since.isNull() && !since.isUndefined()) {
    totals.since = date(since);
    if (!totals.since) return std::nullopt;
  }
  const QJsonValue current = object.value(QStringLiteral("current"));
  if (!current.isNull() && !current.isUndefined()) {
    if (!current.isString()) return std::nullopt;
    totals.current = ReportBands::kRaw.find(QStringView(current.toString()));
    if (!totals.current) return std::nullopt;
  }
  return totals;
}
