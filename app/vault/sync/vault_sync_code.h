// The recovery code or own passphrase of vault sync, kept exactly as the user gave it in one
// keychain item of this user (service "com.quenlow.ambrel.vaultsync", account "recoveryCode.v1")
// that never leaves the machine. Saving replaces the item whole.
#pragma once

#include <QString>
#include <optional>

class Keychain;

namespace VaultSyncCode {

inline const QString service = QStringLiteral("com.quenlow.ambrel.vaultsync");
inline const QString account = QStringLiteral("recoveryCode.v1");

std::optional<QString> load(Keychain& keychain);
void save(Keychain& keychain, const QString& code);
void remove(Keychain& keychain);

}  // namespace VaultSyncCode
