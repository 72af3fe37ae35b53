// Puts a secret (a vault value, a pairing address, a recovery code) on the clipboard as plain
// text, marked with the password-manager hint so that clipboard managers keep it out of their
// history. Only the CLIPBOARD selection is written; PRIMARY is left as it was. Main thread.
#pragma once

#include <QString>

namespace SecretClipboard {

void copy(const QString& secret);

}  // namespace SecretClipboard
