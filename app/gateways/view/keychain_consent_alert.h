// The question of KeychainConsent: an information alert that explains what the app reads from the
// agent CLI's login and why, with Allow (the default) and Not Now.
#pragma once

#include "gateways/keychain_consent.h"

namespace KeychainConsentAlert {

// Shows the alert modally, in front of every window, the app's always-on-top panels included, and
// active: the first button allows, anything else (the second button,
// closing the alert) refuses.
KeychainConsent::Decision ask();
// Installs `ask` as KeychainConsent's question.
void install();

}  // namespace KeychainConsentAlert
