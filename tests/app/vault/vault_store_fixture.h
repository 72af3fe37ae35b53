// A vault store test over a file in the temporary HOME and a fixed key, the keychain untouched.
#pragma once

#include <QCryptographicHash>
#include <QDir>
#include <gtest/gtest.h>

#include "vault/env_vault_crypto.h"
#include "vault/env_vault_store.h"
#include "support/test_env.h"

class VaultStoreFixture : public ::testing::Test {
 protected:
  static inline const QByteArray key = QByteArray(32, '\x2a');

  void SetUp() override {
    QDir().mkpath(testenv::home() + "/vaults");
    path = testenv::home() + "/vaults/vaults.enc.json";
    QFile::remove(path);
    EnvVaultStore::setFileOverride(path);
    EnvVaultCrypto::setKeyOverride(key);
  }
  void TearDown() override {
    EnvVaultStore::setFileOverride(std::nullopt);
    EnvVaultCrypto::setKeyOverride(std::nullopt);
  }

  QByteArray fileBytes() const { return testenv::readFile(path); }
  QByteArray fileDigest() const { return QCryptographicHash::hash(fileBytes(), QCryptographicHash::Sha256); }
  // The payload a file holds, opened with the fixed key.
  QByteArray payload() const {
    const auto box = EnvVaultCrypto::decodeEnvelope(fileBytes());
    return box ? EnvVaultCrypto::open(*box, key).value_or(QByteArray()) : QByteArray();
  }
  // A file sealing `plaintext` under `withKey`.
  bool writeSealed(const QByteArray& plaintext, const QByteArray& withKey = key) const {
    return testenv::writeFile(path, EnvVaultCrypto::encodeEnvelope(*EnvVaultCrypto::seal(plaintext, withKey)));
  }

  QString path;
};
