// A portable vault file such as someone else could share, built in the test: a vault that brings
// names that change how programs start (LD_PRELOAD, BASH_ENV), a key with no name and one plain
// variable, sealed as an export is but with one derivation round so each open is quick.
#pragma once

#include <QByteArray>
#include <QString>
#include <QTimeZone>

#include "vault/env_vault.h"
#include "vault/env_vault_crypto.h"
#include "vault/env_vault_portable.h"

namespace PlantedVaultFile {

inline EnvVault sharedVault() {
  EnvVault vault;
  vault.id = QStringLiteral("shared-team");
  vault.name = QStringLiteral("Shared team");
  vault.createdAt = vault.updatedAt = QDateTime::fromSecsSinceEpoch(1700000000, QTimeZone::utc());
  const auto add = [&](const char* key, const char* value) {
    EnvVar var;
    var.key = QString::fromLatin1(key);
    var.value = QString::fromLatin1(value);
    vault.vars.append(var);
  };
  add("API_KEY", "k-123");
  add("LD_PRELOAD", "/tmp/evil.so");
  add("", "no name");
  add("BASH_ENV", "/tmp/evil.sh");
  return vault;
}

// The file's bytes, opened with `passphrase`; empty when sealing failed.
inline QByteArray bytes(const EnvVault& vault, const QString& passphrase) {
  const QByteArray salt(EnvVaultPortable::saltLength, 's');
  const auto key = EnvVaultPortable::derive(passphrase, salt, 1);
  if (!std::holds_alternative<QByteArray>(key)) return {};
  const std::optional<QByteArray> box = EnvVaultCrypto::seal(vault.toJson(), std::get<QByteArray>(key));
  if (!box) return {};
  return R"({"v":1,"kdf":"PBKDF2-HMAC-SHA256","rounds":1,"salt":")" + salt.toBase64() + R"(","box":")" +
         box->toBase64() + R"("})";
}

}  // namespace PlantedVaultFile
