// Bytes as the sealed vault file (opened under a fixed key) and as the payload itself: nothing
// crashes, and a payload that decodes encodes to one that decodes equal.
#include <QByteArray>
#include <QDateTime>

#include <cstdint>
#include <cstdlib>

#include "vault/env_vault_crypto.h"
#include "vault/env_vault_payload.h"

namespace {

const QByteArray kKey(32, '\x5a');
const QDateTime kNow(QDate(2026, 1, 1), QTime(0, 0), Qt::UTC);

void decodeAndRoundTrip(const QByteArray& json) {
  const auto vaults = EnvVaultPayload::decode(json, kNow);
  if (!vaults) return;
  const auto again = EnvVaultPayload::decode(EnvVaultPayload::encode(*vaults), kNow);
  if (!again || *again != *vaults) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  if (const auto box = EnvVaultCrypto::decodeEnvelope(bytes))
    if (const auto plain = EnvVaultCrypto::open(*box, kKey)) decodeAndRoundTrip(*plain);
  decodeAndRoundTrip(bytes);
  // The same bytes sealed: opening gives them back.
  if (const auto sealed = EnvVaultCrypto::seal(bytes, kKey)) {
    const auto reopened = EnvVaultCrypto::decodeEnvelope(EnvVaultCrypto::encodeEnvelope(*sealed));
    if (!reopened || EnvVaultCrypto::open(*reopened, kKey) != bytes) std::abort();
  }
  return 0;
}
