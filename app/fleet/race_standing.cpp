#include "fleet/race_standing.h"

#include <QJsonDocument>
#include <cmath>

#include "kit/ordered_json_writer.h"

namespace {

// Integers beyond 2^53 do not survive a JSON number exactly.
constexpr double kExactIntegerLimit = 9007199254740992.0;

std::optional<RaceStanding> standingFailure(QString* error, const QString& text) {
  if (error) *error = text;
  return std::nullopt;
}

bool readTokens(const QJsonObject& object, RaceStanding& standing) {
  if (!object.contains(QLatin1String("tokens"))) return true;
  const QJsonValue value = object.value(QLatin1String("tokens"));
  const double number = value.toDouble();
  if (!value.isDouble() || std::trunc(number) != number || std::fabs(number) > kExactIntegerLimit) return false;
  standing.tokens = qint64(number);
  return true;
}

}  // namespace

std::optional<QByteArray> RaceStanding::toJson(const FleetDateCodec& dates) const {
  const std::optional<QByteArray> rowJson = FleetJson::encodeRow(row, dates);
  if (!rowJson) return std::nullopt;
  OrderedJsonWriter writer;
  writer.raw("row", *rowJson);
  if (tokens) writer.integer("tokens", *tokens);
  if (lastAt) writer.raw("lastAt", dates.write(*lastAt));
  writer.number("fraction", fraction);
  writer.raw("delta", delta.toJson());
  if (!writer.ok()) return std::nullopt;
  return writer.finish();
}

std::optional<RaceStanding> RaceStanding::fromJson(const QJsonObject& object, const FleetDateCodec& dates,
                                                   QString* error) {
  RaceStanding standing;
  const QJsonValue row = object.value(QLatin1String("row"));
  if (!row.isObject()) return standingFailure(error, QStringLiteral("a standing needs \"row\", an object"));
  std::optional<FleetRow> decodedRow = FleetJson::decodeRow(row.toObject(), dates, error);
  if (!decodedRow) return std::nullopt;
  standing.row = std::move(*decodedRow);
  if (!readTokens(object, standing)) return standingFailure(error, QStringLiteral("\"tokens\" is not an integer"));
  if (object.contains(QLatin1String("lastAt"))) {
    standing.lastAt = dates.read(object.value(QLatin1String("lastAt")));
    if (!standing.lastAt) return standingFailure(error, QStringLiteral("\"lastAt\" is not a date"));
  }
  const QJsonValue fraction = object.value(QLatin1String("fraction"));
  if (!fraction.isDouble()) return standingFailure(error, QStringLiteral("a standing needs \"fraction\", a number"));
  standing.fraction = fraction.toDouble();
  if (!object.contains(QLatin1String("delta"))) return standingFailure(error, QStringLiteral("a standing needs \"delta\""));
  std::optional<RaceDelta> delta = RaceDelta::fromJson(object.value(QLatin1String("delta")), error);
  if (!delta) return std::nullopt;
  standing.delta = *delta;
  return standing;
}

std::optional<RaceStanding> RaceStanding::fromJson(const QByteArray& json, const FleetDateCodec& dates,
                                                   QString* error) {
  QJsonParseError parseError;
  const QJsonDocument document = QJsonDocument::fromJson(json, &parseError);
  if (parseError.error != QJsonParseError::NoError || !document.isObject())
    return standingFailure(error, QStringLiteral("a standing is one JSON object"));
  return fromJson(document.object(), dates, error);
}
