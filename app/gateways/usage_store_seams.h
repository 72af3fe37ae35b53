// The app's usage store parts: the agent-vendor provider over the agent's own credentials and the
// Messages API base, the Cursor provider, and the one-time consent question.
#pragma once

#include "gateways/keychain_consent.h"
#include "usage/usage_provider.h"
#include "usage/usage_store.h"

namespace UsageStoreSeams {

// `prompter` empty: the consent alert the shell installed.
UsageStore::Seams app(KeychainConsent::Ask prompter = {}, UsageProvider::Limits limits = {});

}  // namespace UsageStoreSeams
