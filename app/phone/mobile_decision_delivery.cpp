#include "phone/mobile_decision_delivery.h"

#include <algorithm>

#include "decisions/app_state.h"
#include "decisions/policy.h"

namespace {

using DeliveredOutcome = MobileDecisionResolution::Outcome;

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

namespace MobileDecisionDelivery {

int apply(const MobileDecisionResolution& resolution, AppState& state, const Policy* policy, const QUuid& id) {
  const QList<PendingDecision> pending = state.pending();
  const auto found = std::find_if(pending.cbegin(), pending.cend(), [&](const PendingDecision& d) { return d.id == id; });
  if (found == pending.cend()) return 404;
  const PendingDecision decision = *found;
  switch (resolution.outcome) {
    case DeliveredOutcome::allow:
    case DeliveredOutcome::allowAlways:
      if (policy && policy->blockedPattern(decision.summary)) return 403;
      state.resolve(decision, resolution.outcome == DeliveredOutcome::allow ? Decision::allow : Decision::allowAlways, AnswerSource::phone);
      return 200;
    case DeliveredOutcome::deny: state.resolve(decision, Decision::deny, AnswerSource::phone); return 200;
    case DeliveredOutcome::pass: state.resolve(decision, Decision::pass, AnswerSource::phone); return 200;
    case DeliveredOutcome::answers: {
      const std::optional<QMap<QString, QString>> keyed = answersByPrompt(decision, resolution.answers.value_or(QMap<QString, QString>()));
      if (!keyed) return 400;
      state.resolveQuestion(decision, *keyed, AnswerSource::phone);
      return 200;
    }
    case DeliveredOutcome::denyWithMessage: {
      // A blank message is a plain deny: the request is answered either way.
      const QString message = resolution.message.value_or(QString()).trimmed();
      if (message.isEmpty()) state.resolve(decision, Decision::deny, AnswerSource::phone);
      else state.denyWithMessage(decision, message, AnswerSource::phone);
      return 200;
    }
  }
  return 200;
}

}  // namespace MobileDecisionDelivery
