// The user's one-time answer to whether the app may read the agent CLI's login credentials,
// kept in the settings under "keychainConsent.claudeCredentials.v1" as "granted" or "denied"
// (absent until the question has been answered once; any other text counts as absent).
#pragma once

#include <QString>
#include <optional>

namespace KeychainConsent {

enum class Decision { granted, denied };

inline const QString settingsKey = QStringLiteral("keychainConsent.claudeCredentials.v1");

QString rawValue(Decision decision);
// Exactly "granted" or "denied"; anything else is no decision.
std::optional<Decision> decisionFromRawValue(const QString& text);

// The stored decision, if any.
std::optional<Decision> storedDecision();
void store(Decision decision);

// True for a stored "granted", false for "denied". Otherwise asks in a modal alert (Allow /
// Not Now), stores the answer and returns it. While the alert is on screen, a further call
// (from work served by the alert's event loop) returns false at once without a second alert.
// Main thread only.
bool ensureGranted();

}  // namespace KeychainConsent
