// Hands a phone's answer to the app state, as the phone. Allows go through the risky-command
// policy like every other answer path; answer keys may be a question's position ("0", "1", ...),
// which becomes its prompt, or the prompt itself.
#pragma once

#include <QUuid>

#include "phone/mobile_decision_resolution.h"

class AppState;
class Policy;

namespace MobileDecisionDelivery {

// Main thread. Finds the decision among the pending ones and answers it: 404 when it is not
// pending, 400 for an answer key that names no question, 403 for an allow the policy blocks
// (nothing is answered), else 200.
int apply(const MobileDecisionResolution& resolution, AppState& state, const Policy* policy, const QUuid& id);

}  // namespace MobileDecisionDelivery
