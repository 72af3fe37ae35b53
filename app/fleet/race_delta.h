// A card's gap in the token race to the card ranked just above it: the leader, no known gap, tied,
// behind by under half a per cent, or behind by a whole number of per cent (1 to 100). Its JSON
// form is an object with exactly one key, the case's name, whose value is an object: {"tied":{}},
// {"below":{"_0":12}}. A plain value, safe on any thread.
#pragma once

#include <QByteArray>
#include <QJsonValue>
#include <QString>
#include <optional>

struct RaceDelta {
  enum class Kind { leader, unknown, tied, belowUnderOne, below };
  Kind kind = Kind::unknown;
  int percent = 0;  // below only

  static RaceDelta leader() { return {Kind::leader}; }
  static RaceDelta unknown() { return {Kind::unknown}; }
  static RaceDelta tied() { return {Kind::tied}; }
  static RaceDelta belowUnderOne() { return {Kind::belowUnderOne}; }
  static RaceDelta below(int percent) { return {Kind::below, percent}; }
  bool operator==(const RaceDelta&) const = default;

  // The case's key: "leader", "unknown", "tied", "belowUnderOne" or "below".
  QString caseName() const;
  QByteArray toJson() const;
  // Fails, saying why in `error`, when the object does not hold exactly one case key ("Invalid
  // number of keys found, expected one."), a case's value is not an object, or "_0" of "below" is
  // missing or not an integer. Keys that name no case are ignored.
  static std::optional<RaceDelta> fromJson(const QJsonValue& value, QString* error = nullptr);
};
