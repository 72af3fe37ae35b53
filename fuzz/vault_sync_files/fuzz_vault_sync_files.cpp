// Bytes as the sync folder's files. The first byte picks the reader: the manifest decoder, the
// record opener, the tombstone opener, or the check over a decoded manifest. Boxes open under a
// fixed key, so the decoders behind the cipher are reached by bytes the harness seals itself:
// an odd second byte seals the rest before opening it. Every reader answers a value or its
// failure, and never crashes.
#include <QByteArray>

#include <cstdint>
#include <cstdlib>

#include "vault/env_vault_crypto.h"
#include "vault/sync/vault_sync_envelope.h"

namespace {

const VaultSyncEnvelope::Keys& fixedKeys() {
  static const VaultSyncEnvelope::Keys keys{QByteArray(32, '\x11'), QByteArray(32, '\x22')};
  return keys;
}

QByteArray boxOf(const QByteArray& bytes, bool seal) {
  if (!seal) return bytes;
  return EnvVaultCrypto::seal(bytes, fixedKeys().cipher).value_or(QByteArray());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const QByteArray rest(reinterpret_cast<const char*>(data + 2), static_cast<qsizetype>(size - 2));
  const bool seal = (data[1] & 1) != 0;
  namespace Envelope = VaultSyncEnvelope;
  switch (data[0] % 4) {
    case 0: {
      const auto manifest = Envelope::decodeManifest(rest);
      if (manifest && Envelope::decodeManifest(Envelope::encodeManifest(*manifest)) != manifest) std::abort();
      break;
    }
    case 1: {
      const auto record = Envelope::open(boxOf(rest, seal), fixedKeys());
      if (const auto* failure = std::get_if<Envelope::Failure>(&record))
        if (*failure != Envelope::Failure::cannotOpen && *failure != Envelope::Failure::unreadable) std::abort();
      break;
    }
    case 2: {
      const auto table = Envelope::openTombstones(boxOf(rest, seal), fixedKeys());
      if (const auto* failure = std::get_if<Envelope::Failure>(&table))
        if (*failure != Envelope::Failure::cannotOpen) std::abort();
      break;
    }
    default: {
      if (const auto manifest = Envelope::decodeManifest(rest)) (void)Envelope::checkPasses(*manifest, fixedKeys());
      break;
    }
  }
  return 0;
}
