// Two writers of one vault file (the app's store and the tool's, or two instances): neither loses
// the other's change, and the app's copy follows a change made elsewhere. Also what the store does
// with a FIFO or a link planted at the file's path.
#include "vault/env_vault_store.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <sys/stat.h>

#include "vault/env_vault_payload.h"
#include "support/fifo_watchdog.h"
#include "vault_store_fixture.h"

namespace {

class EnvVaultStoreWritersTest : public VaultStoreFixture {
 protected:
  static QStringList keysOf(const EnvVaultStore& store, const QString& id) {
    QStringList keys;
    if (const auto vault = store.vault(id))
      for (const EnvVar& var : vault->vars) keys << var.key;
    keys.sort();
    return keys;
  }
};

TEST_F(EnvVaultStoreWritersTest, InterleavedWritersKeepEveryKeyAndEveryVault) {
  EnvVaultStore first;
  first.create("prod", VaultKind::generic);
  EnvVaultStore second;  // both now hold "prod"
  QStringList expected;
  for (int i = 0; i < 20; ++i) {
    first.upsert(QStringLiteral("KA_%1").arg(i), "a", "prod");
    second.upsert(QStringLiteral("KB_%1").arg(i), "b", "prod");
    expected << QStringLiteral("KA_%1").arg(i) << QStringLiteral("KB_%1").arg(i);
  }
  // Each creates a vault the other has not seen.
  first.create("staging", VaultKind::generic);
  second.create("dev", VaultKind::generic);
  expected.sort();

  const EnvVaultStore reader;
  EXPECT_TRUE(reader.state().isReady());
  EXPECT_EQ(keysOf(reader, "prod"), expected);
  EXPECT_TRUE(reader.vault("staging") && reader.vault("dev") && reader.vault("prod"));
  EXPECT_EQ(reader.vaults().size(), 3);
}

TEST_F(EnvVaultStoreWritersTest, TheAppsCopyFollowsAChangeMadeByAnotherWriter) {
  EnvVaultStore app;
  app.create("prod", VaultKind::generic);
  {
    EnvVaultStore tool;
    tool.upsert("FROM_TOOL", "t", "prod");
  }
  EXPECT_TRUE(testenv::waitUntil([&] { return keysOf(app, "prod") == QStringList{"FROM_TOOL"}; }));
  app.upsert("FROM_APP", "a", "prod");
  EXPECT_EQ(keysOf(EnvVaultStore(), "prod"), (QStringList{"FROM_APP", "FROM_TOOL"}));
}

TEST_F(EnvVaultStoreWritersTest, AFifoOrLinkAtThePathLocksTheStoreAndIsLeftAsItIs) {
  ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
  std::optional<EnvVaultStore> store;
  EXPECT_TRUE(testenv::finishesPastFifo(path, [&] { store.emplace(); }));
  EXPECT_FALSE(store->state().isReady());
  struct stat st{};
  ASSERT_EQ(::lstat(QFile::encodeName(path).constData(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
  store.reset();

  ASSERT_EQ(::unlink(QFile::encodeName(path).constData()), 0);
  const QString decoy = testenv::home() + "/decoy";
  ASSERT_TRUE(writeSealed(EnvVaultPayload::encode({})));
  ASSERT_TRUE(QFile::rename(path, decoy));
  ASSERT_EQ(::symlink(QFile::encodeName(decoy).constData(), QFile::encodeName(path).constData()), 0);
  const QByteArray before = testenv::readFile(decoy);
  EnvVaultStore linked;
  EXPECT_FALSE(linked.state().isReady());
  linked.create("prod", VaultKind::generic);
  EXPECT_EQ(testenv::readFile(decoy), before);
  EXPECT_TRUE(QFileInfo(path).isSymLink());
}

}  // namespace
