#include "phone/mobile_pairing_token.h"

#include <QFile>
#include <openssl/crypto.h>
#include <openssl/rand.h>

#include "kit/atomic_file_writer.h"
#include "kit/bounded_file.h"
#include "kit/paths.h"

QString MobilePairingToken::defaultPath() {
  return Paths::stateDirectory() + QStringLiteral("/mobile-server/token");
}

MobilePairingToken::RandomSource MobilePairingToken::systemRandom() {
  return [](unsigned char* bytes, int count) { return RAND_bytes(bytes, count) == 1; };
}

MobilePairingToken::MobilePairingToken(QString path, RandomSource random)
    : path_(std::move(path)), random_(std::move(random)) {}

bool MobilePairingToken::isWellFormed(QByteArrayView text) {
  if (text.size() != kLength) return false;
  for (char c : text) {
    const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
    if (!ok) return false;
  }
  return true;
}

std::optional<QByteArray> MobilePairingToken::readStored(const QString& path) {
  const std::optional<QByteArray> text = BoundedFile::read(path, kLength);
  if (!text || !isWellFormed(*text)) return std::nullopt;
  return text;
}

std::optional<QByteArray> MobilePairingToken::generate(const RandomSource& random) {
  unsigned char bytes[32] = {};
  if (!random || !random(bytes, int(sizeof bytes))) return std::nullopt;
  QByteArray token = QByteArray(reinterpret_cast<const char*>(bytes), sizeof bytes)
                         .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
  OPENSSL_cleanse(bytes, sizeof bytes);
  return token;
}

std::optional<QByteArray> MobilePairingToken::makeAndStore() {
  std::optional<QByteArray> token = generate(random_);
  if (!token) {
    error_ = QStringLiteral("Mobile Server No Token");
    return std::nullopt;
  }
  // The file is written with mode 0600 before its first byte; a failed write keeps the token
  // for this process, so the pairing address and the access rule still agree.
  error_ = AtomicFileWriter::write(path_, *token) ? QString() : QStringLiteral("Mobile Server Token Not Saved");
  return token;
}

std::optional<QByteArray> MobilePairingToken::current() {
  std::lock_guard guard(lock_);
  if (token_) return token_;
  if (std::optional<QByteArray> stored = readStored(path_)) return token_ = stored;
  token_ = makeAndStore();
  return token_;
}

std::optional<QByteArray> MobilePairingToken::regenerate() {
  std::lock_guard guard(lock_);
  if (std::optional<QByteArray> fresh = makeAndStore()) token_ = fresh;
  else return std::nullopt;
  return token_;
}

bool MobilePairingToken::matches(QByteArrayView candidate) {
  const std::optional<QByteArray> token = current();
  if (!token || token->isEmpty() || candidate.size() != token->size()) return false;
  return CRYPTO_memcmp(token->constData(), candidate.data(), size_t(token->size())) == 0;
}

QString MobilePairingToken::lastError() const {
  std::lock_guard guard(lock_);
  return error_;
}
