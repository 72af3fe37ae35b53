#include "shell/actions/token_gate.h"

#include "gateways/keychain_consent.h"
#include "kit/localization_manager.h"
#include "kit/toaster.h"

namespace TokenGate {
namespace {

bool refuseTokenGateWith(const char* key) {
  Toaster::shared().show(localized(QString::fromLatin1(key)), Toaster::Style::error);
  return false;
}

}  // namespace

Sources real() {
  return {[] { return KeychainConsent::ensureGranted(); }, [] { return ClaudeCredentials::readToken(); }};
}

bool passes(const Sources& sources) {
  if (!sources.consent()) return refuseTokenGateWith("Keychain Read Required");
  switch (sources.readToken().kind()) {
    case ClaudeCredentials::TokenResult::Kind::token: return true;
    case ClaudeCredentials::TokenResult::Kind::missing: return refuseTokenGateWith("No Claude Code Session");
    case ClaudeCredentials::TokenResult::Kind::refused:
    case ClaudeCredentials::TokenResult::Kind::unavailable: return refuseTokenGateWith("Keychain Blocked");
  }
  return false;
}

}  // namespace TokenGate
