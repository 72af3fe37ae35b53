// Decodes arbitrary bytes as a token-race standing and, when they are one JSON value, as a race
// gap. Nothing crashes, and whatever decodes encodes to bytes that decode to an equal value.
#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cstdint>
#include <cstdlib>

#include "fleet/race_standing.h"

namespace {

void check(bool condition) {
  if (!condition) std::abort();
}

void standingRoundTrip(const QByteArray& bytes) {
  const std::optional<RaceStanding> standing = RaceStanding::fromJson(bytes);
  if (!standing) return;
  const std::optional<QByteArray> encoded = standing->toJson();
  check(encoded.has_value());
  check(RaceStanding::fromJson(*encoded) == standing);
}

void deltaRoundTrip(const QByteArray& bytes) {
  const QJsonDocument document = QJsonDocument::fromJson(bytes);
  if (!document.isObject()) return;
  QString error;
  const std::optional<RaceDelta> delta = RaceDelta::fromJson(document.object(), &error);
  check(delta.has_value() || !error.isEmpty());
  if (!delta) return;
  check(RaceDelta::fromJson(QJsonDocument::fromJson(delta->toJson()).object()) == delta);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
  standingRoundTrip(bytes);
  deltaRoundTrip(bytes);
  return 0;
}
