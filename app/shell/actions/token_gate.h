// The agent-token gate in front of talk to the built-in chat and of every screen capture the
// shortcuts start: the user's consent to read the agent CLI's login, then a token in it. A failing
// gate tells why by an error toast ("Keychain Read Required", "No Claude Code Session",
// "Keychain Blocked"); the token itself is not used here. Main thread only (the consent question
// is modal).
#pragma once

#include <functional>

#include "gateways/claude_credentials.h"

namespace TokenGate {

struct Sources {
  std::function<bool()> consent;                            // KeychainConsent::ensureGranted
  std::function<ClaudeCredentials::TokenResult()> readToken;  // ClaudeCredentials::readToken
};

// The real consent question and credentials reader.
Sources real();
bool passes(const Sources& sources);

}  // namespace TokenGate
