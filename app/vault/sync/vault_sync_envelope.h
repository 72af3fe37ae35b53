// The sealed form of vault sync: two keys derived from the user's recovery code or own passphrase,
// one sealed record per vault, the sealed table of deleted vaults, file names that hide which
// vault a file holds, the folder's public manifest with the value that proves a key right, the
// account hash and the recovery codes. Pure functions, no file access; any thread.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QMap>
#include <QString>
#include <cstdint>
#include <optional>
#include <variant>

#include "vault/env_vault.h"

namespace VaultSyncEnvelope {

enum class Failure { cannotOpen, unreadable, emptyPassphrase, accountMismatch, wrongCode, randomFailed };

template <typename T>
using Result = std::variant<T, Failure>;

// HKDF infos of the two keys and the sealed check text: fixed for the life of the format.
inline constexpr std::string_view cipherLabel = "ambrel.vaultsync.cipher.key.v01";
inline constexpr std::string_view namingLabel = "ambrel.vaultsync.naming.key.v01";
inline constexpr std::string_view checkText = "ambrel.vaultsync.check.text.v1";
inline constexpr std::string_view kdfName = "PBKDF2-HMAC-SHA256";
// Recovery code symbols: 2-9, then A-Z without I, L, O and U.
inline constexpr std::string_view alphabet = "23456789ABCDEFGHJKMNPQRSTVWXYZ";
inline constexpr int codeSymbols = 52;

struct Keys {
  QByteArray cipher;  // seals records, the tombstone table and the check
  QByteArray naming;  // makes file names
};

// The folder's header, stored in the clear as manifest.json.
struct Manifest {
  std::int64_t v = 1;
  QString kdf = QString::fromLatin1(kdfName.data(), qsizetype(kdfName.size()));
  std::int64_t rounds = 600000;
  QString salt;  // standard Base64 of 32 random bytes
  QString accountHash;
  std::optional<QString> check;  // standard Base64 of the sealed check text
  bool operator==(const Manifest&) const = default;
};

struct Record {
  std::int64_t v = 1;
  EnvVault vault;
  QString deviceId;
};

using Tombstones = QMap<QString, QDateTime>;

// Compact JSON; "check" only when present.
QByteArray encodeManifest(const Manifest& manifest);
// Every member but "check" required with its type ("v" and "rounds" integers); other members
// ignored. The reader's rules on the values are the engine's.
std::optional<Manifest> decodeManifest(const QByteArray& json);

// PBKDF2 over the secret's UTF-8 bytes, then HKDF-SHA256 to the two keys. `emptyPassphrase` for
// the empty text; the derivation's own failure is `cannotOpen`.
Result<Keys> keys(const QString& passphrase, const QByteArray& salt, std::int64_t rounds);
// The second half of `keys`, from the 32 PBKDF2 bytes (the pass derives those off the main thread).
std::optional<Keys> expand(const QByteArray& derived);

Result<QByteArray> seal(const EnvVault& vault, const QString& deviceId, const Keys& keys);
// `cannotOpen` for a box that does not open; `unreadable` for a plaintext that is no record of a
// known version.
Result<Record> open(const QByteArray& box, const Keys& keys);
Result<QByteArray> sealTombstones(const Tombstones& table, const Keys& keys);
// `cannotOpen` for every failure, a plaintext that is no map of dates included.
Result<Tombstones> openTombstones(const QByteArray& box, const Keys& keys);

// 64 lower-case hexadecimal digits: HMAC-SHA256 of the id under the naming key.
QString token(const QString& vaultId, const Keys& keys);

// The manifest's check value for these keys; none when sealing fails.
std::optional<QString> makeCheck(const Keys& keys);
// No check passes any key; a check that is not Base64, or does not open to the check text, fails.
bool checkPasses(const Manifest& manifest, const Keys& keys);

// SHA-256 of the account identity as 64 lower-case hexadecimal digits; none without an identity.
std::optional<QString> accountHash(const std::optional<QByteArray>& identity);

// 52 symbols in 13 groups of 4 joined by "-".
Result<QString> newRecoveryCode();
// Upper-cased, then only the alphabet's symbols kept.
QString normalize(const QString& text);
// A recovery code: only alphabet symbols (after upper-casing), "-" and " ", and exactly 52
// symbols. Anything else is an own passphrase, used byte for byte.
bool isRecoveryCode(const QString& text);
// The text the keys are derived from: the normalised code, or the passphrase as given.
QString secretOf(const QString& code);

}  // namespace VaultSyncEnvelope
