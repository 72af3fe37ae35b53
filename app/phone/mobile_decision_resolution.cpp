#include "phone/mobile_decision_resolution.h"

#include <QJsonDocument>
#include <QJsonObject>

#include "decisions/app_state.h"
#include "decisions/policy.h"

namespace {

using Outcome = MobileDecisionResolution::Outcome;

std::optional<Outcome> outcomeFrom(const QString& raw) {
  static const QList<std::pair<QString, Outcome>> table{
      {"allow", Outcome::allow},     {"allowAlways", Outcome::allowAlways}, {"deny", Outcome::deny},
      {"pass", Outcome::pass},       {"answers", Outcome::answers},         {"denyWithMessage", Outcome::denyWithMessage}};
  for (const auto& [text, outcome] : table)
    if (text == raw) return outcome;
  return std::nullopt;
}

// The answers keyed by the questions' prompts: a key that is a question's decimal position
// becomes its prompt, a prompt stays; none when a key names no question.
std::optional<QMap<QString, QString>> answersByPrompt(const PendingDecision& decision,
                                                      const QMap<QString, QString>& answers) {
  QMap<QString, QString> keyed;
  for (auto it = answers.cbegin(); it != answers.cend(); ++it) {
    bool numeric = false;
    const int index = it.key().toInt(&numeric);
    const bool plainDigits = numeric && !it.key().isEmpty() && it.key() == QString::number(index);
    if (plainDigits && index >= 0 && index < decision.questions.size()) {
      keyed.insert(decision.questions[index].prompt, it.value());
      continue;
    }
    const bool isPrompt = std::any_of(decision.questions.cbegin(), decision.questions.cend(),
                                      [&](const DecisionQuestion& question) { return question.prompt == it.key(); });
    if (!isPrompt) return std::nullopt;
    keyed.insert(it.key(), it.value());
  }
  return keyed;
}

}  // namespace

std::optional<MobileDecisionResolution> MobileDecisionResolution::decode(const QByteArray& body) {
  QJsonParseError error{};
  const QJsonDocument document = QJsonDocument::fromJson(body, &error);
  if (error.error != QJsonParseError::NoError || !document.isObject()) return std::nullopt;
  const QJsonObject object = document.object();
  const QJsonValue outcome = object.value(QStringLiteral("outcome"));
  if (!outcome.isString()) return std::nullopt;
  MobileDecisionResolution resolution;
  if (std::optional<Outcome> known = outcomeFrom(outcome.toString())) resolution.outcome = *known;
  else return std::nullopt;
  const QJsonValue answers = object.value(QStringLiteral("answers"));
  if (answers.isObject()) {
    QMap<QString, QString> map;
    const QJsonObject entries = answers.toObject();
    for (auto it = entries.begin(); it != entries.end(); ++it) {
      if (!it.value().isString()) return std::nullopt;
      map.insert(it.key(), it.value().toString());
    }
    resolution.answers = map;
  } else if (!answers.isUndefined() && !answers.isNull()) {
    return std::nullopt;
  }
  const QJsonValue message = object.value(QStringLiteral("message"));
  if (message.isString()) resolution.message = message.toString();
  else if (!message.isUndefined() && !message.isNull()) return std::nullopt;
  return resolution;
}

std::optional<QUuid> MobileDecisionResolution::idFrom(const QByteArray& segment) {
  if (segment.size() != 36) return std::nullopt;
  const QUuid id = QUuid::fromString(QLatin1String(segment));
  if (id.isNull()) return std::nullopt;
  return id;
}

int MobileDecisionResolution::apply(AppState& state, const Policy* policy, const QUuid& id) const {
  const QList<PendingDecision> pending = state.pending();
  const auto found = std::find_if(pending.cbegin(), pending.cend(), [&](const PendingDecision& d) { return d.id == id; });
  if (found == pending.cend()) return 404;
  const PendingDecision decision = *found;
  switch (outcome) {
    case Outcome::allow:
    case Outcome::allowAlways:
      if (policy && policy->blockedPattern(decision.summary)) return 403;
      state.resolve(decision, outcome == Outcome::allow ? Decision::allow : Decision::allowAlways, AnswerSource::phone);
      return 200;
    case Outcome::deny: state.resolve(decision, Decision::deny, AnswerSource::phone); return 200;
    case Outcome::pass: state.resolve(decision, Decision::pass, AnswerSource::phone); return 200;
    case Outcome::answers: {
      const std::optional<QMap<QString, QString>> keyed = answersByPrompt(decision, answers.value_or(QMap<QString, QString>()));
      if (!keyed) return 400;
      state.resolveQuestion(decision, *keyed, AnswerSource::phone);
      return 200;
    }
    case Outcome::denyWithMessage:
      state.denyWithMessage(decision, message.value_or(QString()), AnswerSource::phone);
      return 200;
  }
  return 200;
}
