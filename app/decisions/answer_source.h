// Who answered a held request, as the debug log tells it.
#pragma once

#include <QString>

enum class AnswerSource {
  prompt,             // a row or field of the decision prompt
  key,                // a held decision key
  gesture,            // a held hand gesture
  control,            // pawlet --control resolve
  released,           // given back to the agent unanswered (prompt switched off)
  answeredElsewhere,  // the agent's own dialog answered it
  cockpit,            // a button of the card's pending-decision overlay in the cockpit grid
  phone,              // the phone server's resolve route
};

namespace AnswerSources {
// "prompt", "key", "gesture", "control", "released", "answered elsewhere", "cockpit", "phone"
QString rawValue(AnswerSource source);
}  // namespace AnswerSources
