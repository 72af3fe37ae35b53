// The vault store over a real Secret Service: the master key item, the sealed file's bytes (opened
// by an independent AES-GCM implementation), and every way the keyring can refuse the key.
#include "vault/env_vault_store.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <sys/stat.h>

#include "platform/keychain/keychain.h"
#include "support/secret_service_fixture.h"
#include "support/test_env.h"

namespace {

using Failure = EnvVaultCrypto::Failure;
using State = EnvVaultStore::State;

const QStringList& kItem = PrivateSecretService::masterKeyItem();

QString vaultFile() { return testenv::home() + "/.ambrel/vaults.enc.json"; }
QByteArray fileDigest() { return QCryptographicHash::hash(testenv::readFile(vaultFile()), QCryptographicHash::Sha256); }
int itemCount() { return PrivateSecretService::masterKeyItemCount(); }
QByteArray decryptedWithPython() { return PrivateSecretService::openSealedWithPython(vaultFile()); }

class VaultKeyringTest : public RealSecretServiceTest {};

TEST_F(VaultKeyringTest, TheFirstSaveMakesOneKeyAndAPrivateSealedFile) {
  EnvVaultStore store;
  ASSERT_TRUE(store.state().isReady());
  const EnvVault made = store.create("API", VaultKind::generic);
  store.upsert("TOKEN", "sk-abc/def+ghi", made.id);
  ASSERT_TRUE(store.state().isReady()) << store.state().lockedBy->textForm().toStdString();

  const QByteArray first = testenv::readFile(vaultFile());
  EXPECT_TRUE(QRegularExpression(R"(^\{"v":1,"box":"([A-Za-z0-9+=]|\\/)+"\}$)").match(QString::fromLatin1(first)).hasMatch())
      << first.constData();
  struct stat st{};
  ASSERT_EQ(::stat(QFile::encodeName(vaultFile()).constData(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(itemCount(), 1);
  EXPECT_EQ(PrivateSecretService::secretTool(QStringList{"lookup"} + kItem).out.size(), 32);

  const QByteArray plain = decryptedWithPython();
  EXPECT_TRUE(plain.startsWith(R"({"vaults":[)")) << plain.constData();
  EXPECT_TRUE(QRegularExpression(R"("createdAt":"\d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ")").match(QString::fromUtf8(plain)).hasMatch());
  EXPECT_TRUE(plain.contains(made.id.toUtf8()));
  EXPECT_TRUE(plain.contains(EnvVaultStore().vaults().first().vars.first().id.toString(QUuid::WithoutBraces).toUpper().toUtf8()));

  store.setGlobal(true, made.id);
  EXPECT_NE(testenv::readFile(vaultFile()), first) << "two saves, two boxes";
  EXPECT_EQ(itemCount(), 1) << "the key is made once";

  EnvVaultStore reopened;
  ASSERT_TRUE(reopened.state().isReady());
  ASSERT_EQ(reopened.vaults().size(), 1);
  EXPECT_TRUE(reopened.vaults().first().isGlobal);
  EXPECT_EQ(reopened.vaults().first().vars.first().value, "sk-abc/def+ghi");
}

// A store that cannot get the key keeps the file and never makes a second key.
TEST_F(VaultKeyringTest, AKeyThatCannotBeHadLocksTheStoreWithoutASecondKey) {
  {
    EnvVaultStore store;
    store.create("API", VaultKind::generic);
  }
  const QByteArray digest = fileDigest();

  // The item gone: the file stays locked, nothing is minted over it.
  ASSERT_TRUE(PrivateSecretService::secretTool(QStringList{"clear"} + kItem).ok());
  {
    EnvVaultStore store;
    EXPECT_EQ(store.state(), State::locked(Failure::malformedKey()));
    store.create("memory only", VaultKind::generic);
    EXPECT_EQ(store.vaults().size(), 1);
    EXPECT_EQ(fileDigest(), digest);
    EXPECT_EQ(itemCount(), 0);
  }

  // A 16-byte item is no key.
  ASSERT_TRUE(PrivateSecretService::secretTool(QStringList{"store", "--label=short"} + kItem, QByteArray(16, 'k')).ok());
  {
    EnvVaultStore store;
    EXPECT_EQ(store.state(), State::locked(Failure::malformedKey()));
    EXPECT_EQ(EnvVaultCrypto::loadOrCreateKey().failure, Failure::malformedKey());
    EXPECT_EQ(itemCount(), 1) << "no second item";
  }
}

TEST_F(VaultKeyringTest, ALockedKeyringAndAMissingServiceAreFailuresNeverMissingKeys) {
  {
    EnvVaultStore store;
    store.create("API", VaultKind::generic);
  }
  const QByteArray digest = fileDigest();
  ASSERT_TRUE(secrets.lockLogin());
  {
    EnvVaultStore store;
    EXPECT_EQ(store.state(), State::locked(Failure::keychainDenied(Keychain::Failure::locked)));
    store.create("memory only", VaultKind::generic);
    EXPECT_EQ(fileDigest(), digest);
  }
  // A fresh install with the keyring locked: the first save adds nothing either.
  QFile::remove(vaultFile());
  {
    EnvVaultStore store;
    ASSERT_TRUE(store.state().isReady());
    store.create("API", VaultKind::generic);
    EXPECT_EQ(store.state(), State::locked(Failure::keychainDenied(Keychain::Failure::locked)));
    EXPECT_FALSE(QFileInfo::exists(vaultFile()));
  }
  EXPECT_EQ(itemCount(), 1);

  secrets.killKeyring();
  EnvVaultStore store;
  EXPECT_TRUE(store.state().isReady()) << "no file";
  store.create("API", VaultKind::generic);
  EXPECT_EQ(store.state(), State::locked(Failure::keychainDenied(Keychain::Failure::unavailable)));
  EXPECT_FALSE(QFileInfo::exists(vaultFile()));
}

}  // namespace
