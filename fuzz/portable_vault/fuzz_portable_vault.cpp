// Bytes as a portable vault file under a fixed passphrase, with at most 1,000 rounds so that a
// run stays fast: the result is a vault, `unreadable` or `cannotOpen`, and nothing else.
#include <QByteArray>

#include <cstdint>
#include <cstdlib>

#include "vault/env_vault_portable.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  const auto opened = EnvVaultPortable::open(bytes, QStringLiteral("fuzz"), 1000);
  if (const auto* failure = std::get_if<EnvVaultPortable::Failure>(&opened)) {
    if (*failure != EnvVaultPortable::Failure::unreadable && *failure != EnvVaultPortable::Failure::cannotOpen) std::abort();
  }
  return 0;
}
