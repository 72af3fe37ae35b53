// The fleet snapshot's JSON form, served to the phone: {"rows": [ … ]}, each row's keys in a fixed
// order, absent values left out, numbers in their shortest exact form. The form of the two dates
// ("cacheBarArmedAt", and "since" of the totals) belongs to the document that carries the
// snapshot, so it is a parameter of both directions.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <functional>
#include <optional>

#include "fleet/fleet_snapshot.h"

struct FleetDateCodec {
  // One complete JSON value.
  std::function<QByteArray(const QDateTime&)> write;
  // Nothing for a value that is not a date of this form.
  std::function<std::optional<QDateTime>(const QJsonValue&)> read;

  // The app's strict UTC text form, "2025-03-14T09:26:53Z".
  static FleetDateCodec iso();
};

namespace FleetJson {

// Nothing when a number cannot be written (an infinity or a NaN).
std::optional<QByteArray> encode(const FleetSnapshot& snapshot, const FleetDateCodec& dates);
std::optional<QByteArray> encodeRow(const FleetRow& row, const FleetDateCodec& dates);

// Fails whole, saying why, on a missing required key ("cardId", "state", "name", "project",
// "cacheBarTTL"), a value of the wrong type or a text outside its enumeration. Null reads as
// absent; unknown keys are ignored.
std::optional<FleetSnapshot> decode(const QJsonObject& object, const FleetDateCodec& dates, QString* error = nullptr);
std::optional<FleetSnapshot> decode(const QByteArray& json, const FleetDateCodec& dates, QString* error = nullptr);
// One row object, read by the same rules.
std::optional<FleetRow> decodeRow(const QJsonObject& object, const FleetDateCodec& dates, QString* error = nullptr);

}  // namespace FleetJson
