// The secret a phone presents to use the phone server: 43 characters of unpadded URL-safe Base64
// of 32 random bytes, kept in ~/.ambrel/mobile-server/token (mode 0600). Made once per process on
// first need (a stored token counts only when it is exactly that form), then held in memory;
// regenerate() replaces it for the very next request. Thread-safe: the pairing window uses it on
// the main thread and the access rule on the network thread.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <functional>
#include <mutex>
#include <optional>

class MobilePairingToken {
 public:
  // Fills the buffer with cryptographically secure bytes; false when it could not.
  using RandomSource = std::function<bool(unsigned char* bytes, int count)>;

  static constexpr int kLength = 43;

  // ~/.ambrel/mobile-server/token
  static QString defaultPath();
  // OpenSSL's RAND_bytes, which must return 1.
  static RandomSource systemRandom();

  explicit MobilePairingToken(QString path = defaultPath(), RandomSource random = systemRandom());

  // The token, made and stored on first need; none when no random bytes could be drawn.
  std::optional<QByteArray> current();
  // A new token in place of the old one; none (the old one kept) when none could be made.
  std::optional<QByteArray> regenerate();
  // Whether `candidate` is the current token, compared in constant time over equal lengths.
  bool matches(QByteArrayView candidate);
  // The localisation key of the last failure: "Mobile Server No Token" (no random bytes) or
  // "Mobile Server Token Not Saved" (the file could not be written); empty when none.
  QString lastError() const;

  // Exactly 43 characters of A-Z, a-z, 0-9, "-" and "_".
  static bool isWellFormed(QByteArrayView text);
  // The token file's content when it is a well-formed token; none otherwise.
  static std::optional<QByteArray> readStored(const QString& path);
  // 32 bytes from `random` as unpadded URL-safe Base64; none when the source fails.
  static std::optional<QByteArray> generate(const RandomSource& random);

 private:
  std::optional<QByteArray> makeAndStore();

  const QString path_;
  const RandomSource random_;
  mutable std::mutex lock_;
  std::optional<QByteArray> token_;
  QString error_;
};
