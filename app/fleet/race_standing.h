// One ranked card of the token race: its fleet row copied whole, its session's token count and
// the time of its latest counted turn (absent without a count), its share of the leader's tokens
// (0 to 1) and its gap to the card above. Its identity is the row's card id, so a card keeps it as
// its place changes. JSON: "row", "tokens" and "lastAt" (left out when absent), "fraction",
// "delta"; dates in the form of the codec given. A plain value, safe on any thread.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QJsonObject>
#include <QUuid>
#include <optional>

#include "fleet/fleet_json.h"
#include "fleet/fleet_row.h"
#include "fleet/race_delta.h"

struct RaceStanding {
  FleetRow row;
  std::optional<qint64> tokens;
  std::optional<QDateTime> lastAt;
  double fraction = 0;
  RaceDelta delta;

  const QUuid& id() const { return row.cardId; }
  bool operator==(const RaceStanding&) const = default;

  // Nothing when a number cannot be written (an infinity or a NaN).
  std::optional<QByteArray> toJson(const FleetDateCodec& dates = FleetDateCodec::iso()) const;
  // "row", "fraction" and "delta" are required; "tokens" must be a whole number. Fails saying why.
  static std::optional<RaceStanding> fromJson(const QJsonObject& object,
                                              const FleetDateCodec& dates = FleetDateCodec::iso(),
                                              QString* error = nullptr);
  static std::optional<RaceStanding> fromJson(const QByteArray& json,
                                              const FleetDateCodec& dates = FleetDateCodec::iso(),
                                              QString* error = nullptr);
};
