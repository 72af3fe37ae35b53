// A phone's answer to one open decision: the body of POST /api/decisions/<id>/resolve, and its
// delivery to the app state. Allows go through the risky-command policy like every other answer
// path; answer keys may be a question's position ("0", "1", ...) or its prompt.
#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QUuid>
#include <optional>

class AppState;
class Policy;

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

  // Main thread. Finds the decision among the pending ones and answers it as the phone:
  // 404 when it is not pending, 400 for an answer key that names no question, 403 for an allow
  // the policy blocks (nothing is answered), else 200.
  int apply(AppState& state, const Policy* policy, const QUuid& id) const;
};
