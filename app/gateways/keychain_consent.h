// The user's one-time answer to whether the app may read the agent CLI's login credentials,
// kept in the settings under "keychainConsent.claudeCredentials.v1" as "granted" or "denied"
// (absent until the question has been answered once; any other text counts as absent).
#pragma once

#include <QString>
#include <functional>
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

// The question, asked modally: the user's answer. The shell installs the alert (Allow / Not Now,
// gateways/view/keychain_consent_alert.h).
using Ask = std::function<Decision()>;
void setAsk(Ask ask);

// While `held` answers true the question waits: the app holds it while its first-run wizard is
// open or about to open, so that one thing is asked at a time. Empty: never held.
void setHeld(std::function<bool()> held);
// Whether a question was held back since the last call of this one (which forgets it).
bool takeHeldBack();

// True for a stored "granted", false for "denied". Otherwise asks, stores the answer and returns
// it; with no one to ask (nothing installed) or while the question is held it is false and nothing
// is stored, so that a later call asks. While the question is on screen, a further call (from
// work served by the alert's event loop) returns false at once without a second question. Main
// thread only.
bool ensureGranted();
// The same with `ask` as the question instead of the installed one (the usage store passes its
// own, so that tests answer without a modal alert).
bool ensureGranted(const Ask& ask);
// Removes a stored "denied", so that the next call asks again; "granted" stays.
void forgetDenial();

}  // namespace KeychainConsent
