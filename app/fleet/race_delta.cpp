#include "fleet/race_delta.h"

#include <QJsonObject>
#include <array>
#include <cmath>

namespace {

struct DeltaCase {
  RaceDelta::Kind kind;
  const char* name;
};

constexpr std::array<DeltaCase, 5> kDeltaCases{{{RaceDelta::Kind::leader, "leader"},
                                                {RaceDelta::Kind::unknown, "unknown"},
                                                {RaceDelta::Kind::tied, "tied"},
                                                {RaceDelta::Kind::belowUnderOne, "belowUnderOne"},
                                                {RaceDelta::Kind::below, "below"}}};

std::optional<RaceDelta> deltaFailure(QString* error, const QString& text) {
  if (error) *error = text;
  return std::nullopt;
}

// "_0" of a below case: a whole number that fits an int.
std::optional<RaceDelta> belowFrom(const QJsonObject& payload, QString* error) {
  if (!payload.contains(QLatin1String("_0")))
    return deltaFailure(error, QStringLiteral("No value associated with key \"_0\"."));
  const QJsonValue value = payload.value(QLatin1String("_0"));
  const double number = value.toDouble();
  if (!value.isDouble() || std::trunc(number) != number || std::fabs(number) > 2147483647.0)
    return deltaFailure(error, QStringLiteral("Expected to decode Int under \"_0\" but found another value."));
  return RaceDelta::below(int(number));
}

}  // namespace

QString RaceDelta::caseName() const {
  for (const DeltaCase& c : kDeltaCases)
    if (c.kind == kind) return QString::fromLatin1(c.name);
  return {};
}

QByteArray RaceDelta::toJson() const {
  const QByteArray payload = kind == Kind::below ? "{\"_0\":" + QByteArray::number(percent) + "}" : "{}";
  return "{\"" + caseName().toLatin1() + "\":" + payload + "}";
}

std::optional<RaceDelta> RaceDelta::fromJson(const QJsonValue& value, QString* error) {
  if (!value.isObject())
    return deltaFailure(error, QStringLiteral("Expected to decode a keyed object but found another value."));
  const QJsonObject object = value.toObject();
  const DeltaCase* found = nullptr;
  int count = 0;
  for (const DeltaCase& c : kDeltaCases)
    if (object.contains(QLatin1String(c.name))) {
      found = &c;
      ++count;
    }
  if (count != 1) return deltaFailure(error, QStringLiteral("Invalid number of keys found, expected one."));
  const QJsonValue payload = object.value(QLatin1String(found->name));
  if (!payload.isObject())
    return deltaFailure(error, QStringLiteral("Expected to decode a keyed object under \"%1\" but found another value.")
                                   .arg(QLatin1String(found->name)));
  if (found->kind == Kind::below) return belowFrom(payload.toObject(), error);
  return RaceDelta{found->kind};
}
