#include "vault/sync/vault_sync_envelope.h"

#include <QCryptographicHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMessageAuthenticationCode>

#include <openssl/evp.h>
#include <openssl/kdf.h>
#include <openssl/rand.h>

#include <memory>

#include "kit/text/iso_date.h"
#include "kit/json_fields.h"
#include "vault/env_vault_crypto.h"
#include "vault/env_vault_portable.h"

namespace VaultSyncEnvelope {
namespace {

QByteArray bytesOf(std::string_view text) { return QByteArray(text.data(), qsizetype(text.size())); }

std::optional<QByteArray> hkdf(const QByteArray& material, std::string_view info) {
  using Context = std::unique_ptr<EVP_PKEY_CTX, decltype(&EVP_PKEY_CTX_free)>;
  const Context context(EVP_PKEY_CTX_new_id(EVP_PKEY_HKDF, nullptr), &EVP_PKEY_CTX_free);
  if (!context || EVP_PKEY_derive_init(context.get()) != 1 ||
      EVP_PKEY_CTX_set_hkdf_md(context.get(), EVP_sha256()) != 1 ||
      EVP_PKEY_CTX_set1_hkdf_key(context.get(), reinterpret_cast<const unsigned char*>(material.constData()),
                                 int(material.size())) != 1 ||
      EVP_PKEY_CTX_add1_hkdf_info(context.get(), reinterpret_cast<const unsigned char*>(info.data()),
                                  int(info.size())) != 1)
    return std::nullopt;
  QByteArray out(32, Qt::Uninitialized);
  size_t length = size_t(out.size());
  if (EVP_PKEY_derive(context.get(), reinterpret_cast<unsigned char*>(out.data()), &length) != 1 || length != 32)
    return std::nullopt;
  return out;
}

QString hexOf(const QByteArray& digest) { return QString::fromLatin1(digest.toHex()); }

}  // namespace

QByteArray encodeManifest(const Manifest& manifest) {
  QJsonObject object{{QStringLiteral("v"), qint64(manifest.v)},
                     {QStringLiteral("kdf"), manifest.kdf},
                     {QStringLiteral("rounds"), qint64(manifest.rounds)},
                     {QStringLiteral("salt"), manifest.salt},
                     {QStringLiteral("accountHash"), manifest.accountHash}};
  if (manifest.check) object.insert(QStringLiteral("check"), *manifest.check);
  return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

std::optional<Manifest> decodeManifest(const QByteArray& json) {
  const std::optional<QJsonObject> object = JsonFields::parseObject(json);
  if (!object) return std::nullopt;
  Manifest manifest;
  const auto v = JsonFields::wholeNumber(*object, QStringLiteral("v"));
  const auto kdf = JsonFields::string(*object, QStringLiteral("kdf"));
  const auto rounds = JsonFields::wholeNumber(*object, QStringLiteral("rounds"));
  const auto salt = JsonFields::string(*object, QStringLiteral("salt"));
  const auto account = JsonFields::string(*object, QStringLiteral("accountHash"));
  if (!v || !kdf || !rounds || !salt || !account) return std::nullopt;
  if (!JsonFields::optionalString(*object, QStringLiteral("check"), &manifest.check)) return std::nullopt;
  manifest.v = *v;
  manifest.kdf = *kdf;
  manifest.rounds = *rounds;
  manifest.salt = *salt;
  manifest.accountHash = *account;
  return manifest;
}

std::optional<Keys> expand(const QByteArray& derived) {
  const auto cipher = hkdf(derived, cipherLabel);
  const auto naming = hkdf(derived, namingLabel);
  if (!cipher || !naming) return std::nullopt;
  return Keys{*cipher, *naming};
}

Result<Keys> keys(const QString& passphrase, const QByteArray& salt, std::int64_t rounds) {
  if (passphrase.isEmpty()) return Failure::emptyPassphrase;
  const auto derived = EnvVaultPortable::derive(passphrase, salt, rounds);
  if (!std::holds_alternative<QByteArray>(derived)) return Failure::cannotOpen;
  const auto expanded = expand(std::get<QByteArray>(derived));
  if (!expanded) return Failure::cannotOpen;
  return *expanded;
}

Result<QByteArray> seal(const EnvVault& vault, const QString& deviceId, const Keys& keys) {
  // Written by hand around the vault's own compact JSON, whose dates are whole seconds.
  const QByteArray device = QJsonDocument(QJsonObject{{QStringLiteral("d"), deviceId}}).toJson(QJsonDocument::Compact);
  const QByteArray deviceValue = device.mid(5, device.size() - 6);  // {"d":<value>}
  const QByteArray plain = R"({"v":1,"vault":)" + vault.toJson() + R"(,"deviceId":)" + deviceValue + "}";
  const auto box = EnvVaultCrypto::seal(plain, keys.cipher);
  if (!box) return Failure::cannotOpen;
  return *box;
}

Result<Record> open(const QByteArray& box, const Keys& keys) {
  const auto plain = EnvVaultCrypto::open(box, keys.cipher);
  if (!plain) return Failure::cannotOpen;
  const auto object = JsonFields::parseObject(*plain);
  if (!object) return Failure::unreadable;
  const auto v = JsonFields::wholeNumber(*object, QStringLiteral("v"));
  const auto vaultObject = JsonFields::object(*object, QStringLiteral("vault"));
  const auto device = JsonFields::string(*object, QStringLiteral("deviceId"));
  if (!v || *v > 1 || !vaultObject || !device) return Failure::unreadable;
  auto vault = EnvVault::fromJson(*vaultObject, QDateTime::currentDateTimeUtc());
  if (!vault) return Failure::unreadable;
  return Record{*v, std::move(*vault), *device};
}

Result<QByteArray> sealTombstones(const Tombstones& table, const Keys& keys) {
  QJsonObject object;
  for (auto it = table.begin(); it != table.end(); ++it) object.insert(it.key(), IsoDate::format(it.value()));
  const auto box = EnvVaultCrypto::seal(QJsonDocument(object).toJson(QJsonDocument::Compact), keys.cipher);
  if (!box) return Failure::cannotOpen;
  return *box;
}

Result<Tombstones> openTombstones(const QByteArray& box, const Keys& keys) {
  const auto plain = EnvVaultCrypto::open(box, keys.cipher);
  if (!plain) return Failure::cannotOpen;
  const auto object = JsonFields::parseObject(*plain);
  if (!object) return Failure::cannotOpen;
  Tombstones table;
  for (auto it = object->begin(); it != object->end(); ++it) {
    const auto date = JsonFields::isoDate(*object, it.key());
    if (!date) return Failure::cannotOpen;
    table.insert(it.key(), *date);
  }
  return table;
}

QString token(const QString& vaultId, const Keys& keys) {
  return hexOf(QMessageAuthenticationCode::hash(vaultId.toUtf8(), keys.naming, QCryptographicHash::Sha256));
}

std::optional<QString> makeCheck(const Keys& keys) {
  const auto box = EnvVaultCrypto::seal(bytesOf(checkText), keys.cipher);
  if (!box) return std::nullopt;
  return QString::fromLatin1(box->toBase64());
}

bool checkPasses(const Manifest& manifest, const Keys& keys) {
  if (!manifest.check) return true;
  const auto box = EnvVaultCrypto::strictBase64(manifest.check->toLatin1());
  if (!box || manifest.check->toLatin1() != manifest.check->toUtf8()) return false;
  const auto plain = EnvVaultCrypto::open(*box, keys.cipher);
  return plain && *plain == bytesOf(checkText);
}

std::optional<QString> accountHash(const std::optional<QByteArray>& identity) {
  if (!identity) return std::nullopt;
  return hexOf(QCryptographicHash::hash(*identity, QCryptographicHash::Sha256));
}

Result<QString> newRecoveryCode() {
  constexpr int limit = (256 / int(alphabet.size())) * int(alphabet.size());
  QString symbols;
  while (symbols.size() < codeSymbols) {
    unsigned char batch[64];
    if (RAND_bytes(batch, sizeof batch) != 1) return Failure::randomFailed;
    for (unsigned char byte : batch) {
      if (symbols.size() == codeSymbols) break;
      if (byte < limit) symbols += QLatin1Char(alphabet[byte % alphabet.size()]);
    }
  }
  QStringList groups;
  for (int i = 0; i < codeSymbols; i += 4) groups << symbols.mid(i, 4);
  return groups.join(QLatin1Char('-'));
}

namespace {
bool inAlphabet(QChar c) { return c.unicode() < 128 && alphabet.find(char(c.unicode())) != std::string_view::npos; }
}  // namespace

QString normalize(const QString& text) {
  QString kept;
  for (const QChar c : text.toUpper())
    if (inAlphabet(c)) kept += c;
  return kept;
}

bool isRecoveryCode(const QString& text) {
  for (const QChar c : text.toUpper())
    if (!inAlphabet(c) && c != QLatin1Char('-') && c != QLatin1Char(' ')) return false;
  return normalize(text).size() == codeSymbols;
}

QString secretOf(const QString& code) { return isRecoveryCode(code) ? normalize(code) : code; }

}  // namespace VaultSyncEnvelope
