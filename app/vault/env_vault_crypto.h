// The vault master key and the sealing of a JSON document into an envelope file.
//
// The key is 32 random bytes kept in the Secret Service (service "com.quenlow.ambrel.vault",
// account "masterKey.v1"), made once by the first save that finds none and read again at every
// load and save, never cached. A document is sealed with AES-256-GCM (12-byte nonce, 16-byte tag,
// no associated data) into a box of nonce, ciphertext and tag, and stored as the envelope
// {"v":1,"box":"<Base64>"}. The vault file and the alert channels' settings file share this form
// and this key. Pure functions over the keychain; any thread.
#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

class Keychain;

namespace EnvVaultCrypto {

inline constexpr int keyLength = 32;
inline constexpr int nonceLength = 12;
inline constexpr int tagLength = 16;

struct Failure {
  enum class Case { keychainDenied, keychainFailed, malformedKey, sealBroken, unreadableEnvelope };
  Case kind = Case::unreadableEnvelope;
  int status = 0;  // keychainDenied and keychainFailed: the keychain's failure number

  static Failure keychainDenied(int status) { return {Case::keychainDenied, status}; }
  static Failure keychainFailed(int status) { return {Case::keychainFailed, status}; }
  static Failure malformedKey() { return {Case::malformedKey, 0}; }
  static Failure sealBroken() { return {Case::sealBroken, 0}; }
  static Failure unreadableEnvelope() { return {Case::unreadableEnvelope, 0}; }

  bool carriesStatus() const { return kind == Case::keychainDenied || kind == Case::keychainFailed; }
  // The case name, with the status in parentheses for the two keychain cases: "keychainDenied(2)".
  QString textForm() const;
  bool operator==(const Failure& other) const {
    return kind == other.kind && (!carriesStatus() || status == other.status);
  }
};

// A key read: a failure, a key, or neither when the keychain holds no item.
struct KeyRead {
  std::optional<Failure> failure;
  std::optional<QByteArray> key;
};

// The test hook: when set, the key every load and save uses, the keychain untouched.
void setKeyOverride(const std::optional<QByteArray>& key);
const std::optional<QByteArray>& keyOverride();

// The keychain the master key lives in: always the Secret Service, the test host included (tests
// start a private one, or set the key override).
Keychain& keychain();

// The stored key; never creates one.
KeyRead loadKey();
// The stored key, made and added when there is none.
KeyRead loadOrCreateKey();

// The box of `data`, or none when the cipher fails.
std::optional<QByteArray> seal(const QByteArray& data, const QByteArray& key);
// The plaintext, or none for a box too short, damaged or sealed under another key.
std::optional<QByteArray> open(const QByteArray& box, const QByteArray& key);

// The envelope file's bytes: {"v":1,"box":"…"} with every "/" written "\/", no line break.
QByteArray encodeEnvelope(const QByteArray& box);
// The box of an envelope file: none when the text is not a JSON object with an integer `v` no
// greater than 1 and a strict Base64 `box` (other members are ignored).
std::optional<QByteArray> decodeEnvelope(const QByteArray& file);
// Standard alphabet, "=" padding to a multiple of four, nothing else (no white space).
std::optional<QByteArray> strictBase64(const QByteArray& text);

// Reads and opens an envelope file's bytes under the stored key: the plaintext, or the failure.
// A keychain without the key is `malformedKey`, and `keyMissing` says so to a caller that tells
// it apart from a key of the wrong size.
struct Opened {
  std::optional<Failure> failure;
  QByteArray plaintext;
  bool keyMissing = false;
};
Opened openFile(const QByteArray& file);
// Seals a plaintext into envelope bytes under the stored key, made when there is none.
struct Sealed {
  std::optional<Failure> failure;
  QByteArray file;
};
Sealed sealFile(const QByteArray& plaintext);

}  // namespace EnvVaultCrypto
