#include "vault/env_vault_portable.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <climits>
#include <cmath>

#include "vault/env_dotenv_parser.h"
#include "vault/env_vault_crypto.h"

namespace EnvVaultPortable {
namespace {

const QString kKdfName = QStringLiteral("PBKDF2-HMAC-SHA256");

// An integral JSON number within [low, high], or nothing.
std::optional<std::int64_t> integerMember(const QJsonObject& object, const QString& key, double low, double high) {
  const QJsonValue value = object.value(key);
  if (!value.isDouble()) return std::nullopt;
  const double number = value.toDouble();
  if (!std::isfinite(number) || std::floor(number) != number || number < low || number > high) return std::nullopt;
  return std::int64_t(number);
}

std::optional<QByteArray> base64Member(const QJsonObject& object, const QString& key) {
  const QJsonValue value = object.value(key);
  if (!value.isString()) return std::nullopt;
  return EnvVaultCrypto::strictBase64(value.toString().toLatin1());
}

struct Envelope {
  std::int64_t rounds = 0;
  QByteArray salt;
  QByteArray box;
};

Result<Envelope> readEnvelope(const QByteArray& bytes, std::int64_t roundsLimit) {
  QJsonParseError error;
  const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
  if (error.error != QJsonParseError::NoError || !document.isObject()) return Failure::unreadable;
  const QJsonObject object = document.object();
  const QJsonValue version = object.value(QStringLiteral("v"));
  if (!version.isDouble() || !(version.toDouble() <= 1)) return Failure::unreadable;
  const QJsonValue kdf = object.value(QStringLiteral("kdf"));
  if (!kdf.isString() || kdf.toString() != kKdfName) return Failure::unreadable;
  const auto rounds = integerMember(object, QStringLiteral("rounds"), 1, double(roundsLimit));
  if (!rounds) return Failure::unreadable;
  auto salt = base64Member(object, QStringLiteral("salt"));
  auto box = base64Member(object, QStringLiteral("box"));
  if (!salt || !box) return Failure::unreadable;
  return Envelope{*rounds, std::move(*salt), std::move(*box)};
}

}  // namespace

Result<QByteArray> derive(const QString& passphrase, const QByteArray& salt, std::int64_t rounds) {
  if (rounds < 1 || rounds > INT_MAX) return Failure::cannotOpen;
  const QByteArray secret = passphrase.toUtf8();
  QByteArray key(EnvVaultCrypto::keyLength, Qt::Uninitialized);
  if (PKCS5_PBKDF2_HMAC(secret.constData(), int(secret.size()), reinterpret_cast<const unsigned char*>(salt.constData()),
                        int(salt.size()), int(rounds), EVP_sha256(), int(key.size()),
                        reinterpret_cast<unsigned char*>(key.data())) != 1)
    return Failure::cannotOpen;
  return key;
}

Result<QByteArray> exportVault(const EnvVault& vault, const QString& passphrase) {
  if (passphrase.isEmpty()) return Failure::emptyPassphrase;
  QByteArray salt(saltLength, Qt::Uninitialized);
  if (RAND_bytes(reinterpret_cast<unsigned char*>(salt.data()), saltLength) != 1) return Failure::cannotOpen;
  const Result<QByteArray> key = derive(passphrase, salt, exportRounds);
  if (std::holds_alternative<Failure>(key)) return Failure::cannotOpen;
  const std::optional<QByteArray> box = EnvVaultCrypto::seal(vault.toJson(), std::get<QByteArray>(key));
  if (!box) return Failure::cannotOpen;
  // Written by hand: the member order is part of the format and QJsonObject sorts its keys.
  return QByteArray(R"({"v":1,"kdf":")") + kKdfName.toLatin1() + R"(","rounds":)" + QByteArray::number(exportRounds) +
         R"(,"salt":")" + salt.toBase64() + R"(","box":")" + box->toBase64() + R"("})";
}

Result<EnvVault> open(const QByteArray& bytes, const QString& passphrase, std::int64_t roundsLimit) {
  const Result<Envelope> read = readEnvelope(bytes, roundsLimit);
  if (const auto* failure = std::get_if<Failure>(&read)) return *failure;
  const Envelope& envelope = std::get<Envelope>(read);
  const Result<QByteArray> key = derive(passphrase, envelope.salt, envelope.rounds);
  if (std::holds_alternative<Failure>(key)) return Failure::cannotOpen;
  const std::optional<QByteArray> plain = EnvVaultCrypto::open(envelope.box, std::get<QByteArray>(key));
  if (!plain) return Failure::cannotOpen;
  QJsonParseError error;
  const QJsonDocument document = QJsonDocument::fromJson(*plain, &error);
  if (error.error != QJsonParseError::NoError || !document.isObject()) return Failure::cannotOpen;
  std::optional<EnvVault> vault = EnvVault::fromJson(document.object(), QDateTime::currentDateTimeUtc());
  if (!vault) return Failure::cannotOpen;
  return std::move(*vault);
}

QString envFile(const EnvVault& vault) {
  QString name = vault.name;
  name.replace(u'\r', u' ').replace(u'\n', u' ');
  QString text = QStringLiteral("# ") + name + u'\n';
  const QList<EnvVar> enabled = vault.enabledVars();
  if (enabled.isEmpty()) return text;
  EnvPairList pairs;
  for (const EnvVar& var : enabled) pairs.append({var.key, var.value});
  return text + EnvDotenvParser::serialize(pairs);
}

QString proposedFileName(const QString& vaultId, const QString& extension) {
  QString stem;
  for (const QChar c : vaultId) stem += (c == u'/' || c.category() == QChar::Other_Control) ? u'-' : c;
  while (stem.startsWith(u'.')) stem.remove(0, 1);
  if (stem.isEmpty()) stem = QStringLiteral("vault");
  return stem + u'.' + extension;
}

}  // namespace EnvVaultPortable
