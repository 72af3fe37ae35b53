// A phone's answer to one open decision: the body of POST /api/decisions/<id>/resolve and the id
// in its path, as the network thread reads them (MobileDecisionDelivery hands it to the app).
#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QUuid>
#include <optional>

struct MobileDecisionResolution {
  enum class Outcome { allow, allowAlways, deny, pass, answers, denyWithMessage };

  Outcome outcome = Outcome::deny;
  std::optional<QMap<QString, QString>> answers;
  std::optional<QString> message;

  // None for a body that is not a JSON object, lacks "outcome" or holds a value of the wrong type;
  // other keys are ignored, null reads as absent.
  static std::optional<MobileDecisionResolution> decode(const QByteArray& body);
  // The id of a resolve path "/api/decisions/<id>/resolve": a UUID in its hyphenated form, either
  // case; none otherwise.
  static std::optional<QUuid> idFrom(const QByteArray& segment);
};
