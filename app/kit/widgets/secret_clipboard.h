// Puts a secret (a vault value, a pairing address, a recovery code) on the clipboard as plain
// text, marked with the password-manager hint so that clipboard managers keep it out of their
// history. Only the CLIPBOARD selection is written; PRIMARY is left as it was. Any X client can
// read the clipboard, so the secret does not stay there: after the delay of the setting
// "secretClipboardClearSeconds" (whole seconds, 30 when missing or below 1) the clipboard is
// cleared, if it still holds this very copy; whatever was copied since, here or in another
// program, stays. Main thread.
#pragma once

#include <QString>
#include <chrono>

namespace SecretClipboard {

inline const QString kClearSecondsKey = QStringLiteral("secretClipboardClearSeconds");
inline constexpr std::chrono::seconds kDefaultClearDelay{30};

void copy(const QString& secret);
// How long a copy stays, from the setting.
std::chrono::seconds clearDelay();

}  // namespace SecretClipboard
