// Hands a text to the agents of a destination: a cockpit card gets it typed into its terminal as
// the broadcast types (bracketed when the agent asked for bracketed paste, submitted by a lone
// carriage return 0.6 s later); a channel session gets a loopback push. Main thread only.
#pragma once

#include <QString>

#include "bridge/send_destination.h"

class CardTyping;

namespace AgentTextSender {

// The number of agents reached: the cards that took the text, and the channel sessions whose push
// has started. A push answers only after this returns, and the runtime reads 0 as "not sent": were
// pushes counted on their answer, a destination of channel sessions alone would always be told it
// failed. A push that fails says so itself ("Cannot Send To Claude Code", once for this call).
int send(CardTyping& typing, const QString& text, const SendDestination& destination);

}  // namespace AgentTextSender
