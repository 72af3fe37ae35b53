#include "report/timebox_spec.h"

#include <QJsonArray>
#include <QJsonValue>
#include <algorithm>
#include <cmath>
#include <limits>

#include "kit/ordered_json_writer.h"

namespace {

// A JSON number that is a whole value an int holds.
std::optional<int> timeboxInteger(const QJsonValue& value) {
  if (!value.isDouble()) return std::nullopt;
  const double d = value.toDouble();
  if (d != std::floor(d) || d < std::numeric_limits<int>::min() || d > std::numeric_limits<int>::max())
    return std::nullopt;
  return static_cast<int>(d);
}

}  // namespace

std::optional<DateInterval> TimeboxSpec::box(double day, const ReportCalendar& calendar) const {
  if (startMinute >= endMinute) return std::nullopt;
  const QDate date = calendar.date(day);
  const std::optional<double> start = calendar.atMinute(date, startMinute);
  const std::optional<double> end = calendar.atMinute(date, endMinute);
  if (!start || !end || !(*end > *start)) return std::nullopt;
  return DateInterval{*start, *end};
}

QByteArray TimeboxSpec::encode() const {
  QList<int> days(weekdays.cbegin(), weekdays.cend());
  std::sort(days.begin(), days.end());
  return OrderedJsonWriter()
      .integer("startMinute", startMinute)
      .integer("endMinute", endMinute)
      .integers("weekdays", QList<std::int64_t>(days.cbegin(), days.cend()))
      .number("abandonAfter", abandonAfter)
      .finish();
}

std::optional<TimeboxSpec> TimeboxSpec::decode(const QJsonObject& object) {
  const std::optional<int> start = timeboxInteger(object.value(QStringLiteral("startMinute")));
  const std::optional<int> end = timeboxInteger(object.value(QStringLiteral("endMinute")));
  const QJsonValue days = object.value(QStringLiteral("weekdays"));
  const QJsonValue abandon = object.value(QStringLiteral("abandonAfter"));
  // A number JSON cannot write back (an overflow read as infinity) is no number.
  if (!start || !end || !days.isArray() || !abandon.isDouble() || !std::isfinite(abandon.toDouble())) return std::nullopt;
  TimeboxSpec spec;
  spec.startMinute = *start;
  spec.endMinute = *end;
  spec.abandonAfter = abandon.toDouble();
  spec.weekdays.clear();
  for (const QJsonValue& day : days.toArray()) {
    const std::optional<int> number = timeboxInteger(day);
    if (!number) return std::nullopt;
    spec.weekdays.insert(*number);
  }
  return spec;
}
