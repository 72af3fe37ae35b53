// A vault that can leave the machine: sealed under a passphrase into a self-contained `.zbvault`
// file (PBKDF2-HMAC-SHA256 to an AES-256-GCM key), opened back from its bytes, or rendered as plain
// dotenv text. No file, window or store work here. Pure functions; any thread (`derive` too, which
// vault sync uses for its own keys).
#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <variant>

#include "vault/env_vault.h"

namespace EnvVaultPortable {

enum class Failure {
  cannotOpen,       // derivation, randomness or the cipher failed, the passphrase is wrong, the box
                    // was altered, or its content is not a vault
  unreadable,       // not a portable vault file of a known version
  emptyPassphrase,  // export was given no passphrase
};

inline constexpr int exportRounds = 600000;
// A file asking for more rounds is refused before deriving: the count comes from the file, and a
// crafted one would keep a core busy for hours.
inline constexpr std::int64_t maxRounds = 10000000;
inline constexpr int saltLength = 32;
// The largest portable vault file read back; anything larger is not one the app wrote.
inline constexpr qint64 maxFileBytes = 16 * 1024 * 1024;

template <typename T>
using Result = std::variant<T, Failure>;

// The 32-byte key of the passphrase's UTF-8 bytes as typed; `cannotOpen` for 0 rounds, for more
// than the cipher library takes (INT_MAX), or when the derivation fails.
Result<QByteArray> derive(const QString& passphrase, const QByteArray& salt, std::int64_t rounds);
// {"v":1,"kdf":"PBKDF2-HMAC-SHA256","rounds":600000,"salt":"…","box":"…"}, compact, in that order.
Result<QByteArray> exportVault(const EnvVault& vault, const QString& passphrase);
// The vault exactly as exported. A file whose rounds are not an integer from 1 to `roundsLimit`
// is `unreadable`, refused before any derivation.
Result<EnvVault> open(const QByteArray& bytes, const QString& passphrase, std::int64_t roundsLimit = maxRounds);
// "# name" (line breaks in the name turned into spaces), then the switched-on variables as dotenv.
QString envFile(const EnvVault& vault);
// The file name proposed for an export of the vault: its id with "/", NUL and control characters
// turned into "-" and leading "." removed ("vault" when nothing is left), then the extension.
QString proposedFileName(const QString& vaultId, const QString& extension);

}  // namespace EnvVaultPortable
