// Hands a text to the agents of a destination: a cockpit card gets it typed into its terminal as
// the broadcast types (bracketed when the agent asked for bracketed paste, submitted by a lone
// carriage return 0.6 s later); a channel session gets a loopback push. Main thread only.
#pragma once

#include <QString>

#include "bridge/send_destination.h"

class CardTyping;

namespace AgentTextSender {

// The number of agents reached: typed cards, and channel pushes counted when started (their
// answer comes later; a failed one shows "Cannot Send To Claude Code", once for this call).
int send(CardTyping& typing, const QString& text, const SendDestination& destination);

}  // namespace AgentTextSender
