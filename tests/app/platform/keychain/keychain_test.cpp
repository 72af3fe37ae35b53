#include "platform/keychain/keychain.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <sys/stat.h>

#include <chrono>
#include <thread>

#include "platform/keychain/file_keychain.h"
#include "platform/keychain/secret_service_keychain.h"
#include "support/private_bus.h"
#include "support/secret_service_fixture.h"
#include "support/test_env.h"
#include "kit/test_host.h"

namespace {

using Status = Keychain::Item::Status;

QString home(const QString& name) { return testenv::home() + "/" + name; }

TEST(KeychainTest, ReadFileTellsMissingFromRefused) {
  QFile file(home("secret.json"));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("s3cret\n");
  file.close();
  const Keychain::Item found = Keychain::readFile(file.fileName());
  EXPECT_EQ(found.status, Status::found);
  EXPECT_EQ(found.data, "s3cret\n");

  EXPECT_EQ(Keychain::readFile(home("absent.json")).status, Status::notFound);
  EXPECT_EQ(Keychain::readFile(home("secret.json/below")).status, Status::notFound);  // a file as a folder

  QDir().mkpath(home("folder.json"));
  const Keychain::Item refused = Keychain::readFile(home("folder.json"));
  EXPECT_EQ(refused.status, Status::failed);
  EXPECT_EQ(refused.code, EISDIR);
  EXPECT_EQ(refused.meaning, "Is a directory");
  EXPECT_TRUE(refused.data.isEmpty());
}

TEST(KeychainTest, FileStoreKeepsOnePrivateFilePerService) {
  FileKeychain keychain(home("store"));
  EXPECT_EQ(keychain.read("svc").status, Status::notFound);
  ASSERT_TRUE(keychain.store("svc", "one"));
  ASSERT_TRUE(keychain.store("../escape/svc", "two"));
  ASSERT_TRUE(keychain.store("svc", "three"));
  EXPECT_EQ(keychain.read("svc").data, "three");
  EXPECT_EQ(keychain.read("../escape/svc").data, "two");
  // Service names never leave the folder, and each item is readable by its owner only.
  EXPECT_FALSE(QFileInfo::exists(home("escape")));
  EXPECT_EQ(QFileInfo(keychain.itemFile("../escape/svc")).path(), home("store"));
  struct stat st{};
  ASSERT_EQ(::stat(QFile::encodeName(keychain.itemFile("svc")).constData(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_TRUE(keychain.remove("svc"));
  EXPECT_EQ(keychain.read("svc").status, Status::notFound);
  EXPECT_TRUE(keychain.remove("svc"));
}

TEST(KeychainTest, SharedKeychainIsTheScratchFileStoreUnderTheTestHost) {
  qputenv("AMBREL_TEST_HOST", "1");
  const QString folder = TestHost::scratchFile("keychain");
  ASSERT_TRUE(FileKeychain(folder).store("svc", "from scratch"));
  EXPECT_NE(dynamic_cast<FileKeychain*>(&Keychain::shared()), nullptr);
  EXPECT_EQ(Keychain::shared().read("svc").data, "from scratch");
  QDir(QFileInfo(folder).path()).removeRecursively();
  qunsetenv("AMBREL_TEST_HOST");
}

TEST(SecretServiceKeychainTest, NoSecretServiceMeansNoItem) {
  qputenv("DBUS_SESSION_BUS_ADDRESS", QFile::encodeName("unix:path=" + home("no-bus")));
  EXPECT_EQ(SecretServiceKeychain().read("Claude Code-credentials").status, Status::notFound);
}

// An item stored with secret-tool as another program would.
bool storeWithTool(const QStringList& attributes, const QByteArray& secret) {
  return PrivateSecretService::secretTool(QStringList{"store", "--label=test"} + attributes, secret).ok();
}

TEST_F(RealSecretServiceTest, ReadsTheItemOfTheServiceExactly) {
  const QByteArray secret = R"({"claudeAiOauth": {"accessToken": "from-the-keyring"}})";
  ASSERT_TRUE(storeWithTool({"service", "Claude Code-credentials"}, secret));
  SecretServiceKeychain keychain;
  const Keychain::Item item = keychain.read("Claude Code-credentials");
  ASSERT_EQ(item.status, Status::found) << item.meaning.toStdString();
  EXPECT_EQ(item.data, secret);
  EXPECT_EQ(keychain.read("Some Other Service").status, Status::notFound);
}

const QString kService = "com.example.test";
const QString kAccount = "key.v1";

TEST_F(RealSecretServiceTest, AccountItemsAreAddedOnceAndReadAsStored) {
  SecretServiceKeychain keychain;
  EXPECT_EQ(keychain.readAccount(kService, kAccount).status, Status::notFound);
  const QByteArray binary("\x00\xff\x10 raw bytes\n", 14);
  const Keychain::Item added = keychain.addAccount(kService, kAccount, binary);
  ASSERT_EQ(added.status, Status::found) << added.meaning.toStdString();
  EXPECT_EQ(added.data, binary);
  EXPECT_EQ(keychain.readAccount(kService, kAccount).data, binary);
  EXPECT_EQ(keychain.readAccount(kService, "other").status, Status::notFound) << "the account is part of the address";

  // A second add never replaces: the first item stays the one in force, and only one is left.
  const Keychain::Item again = keychain.addAccount(kService, kAccount, "second");
  ASSERT_EQ(again.status, Status::found);
  EXPECT_EQ(again.data, binary);
  const auto listed = PrivateSecretService::secretTool({"search", "--all", "service", kService});
  EXPECT_EQ(listed.out.count("attribute.account = key.v1") + listed.err.count("attribute.account = key.v1"), 1)
      << listed.out.toStdString() << listed.err.toStdString();
}

TEST_F(RealSecretServiceTest, AnItemAddedMeanwhileByAnotherWriterWins) {
  ASSERT_TRUE(storeWithTool({"service", kService, "account", kAccount}, "theirs"));
  SecretServiceKeychain keychain;
  const Keychain::Item added = keychain.addAccount(kService, kAccount, "ours");
  ASSERT_EQ(added.status, Status::found);
  EXPECT_EQ(added.data, "theirs");
  const auto listed = PrivateSecretService::secretTool({"search", "--all", "service", kService});
  EXPECT_EQ(listed.out.count("[/") + listed.err.count("[/"), 1) << "ours was removed again";
}

TEST_F(RealSecretServiceTest, ALockedKeyringIsAFailureNeverAMissingItem) {
  ASSERT_TRUE(storeWithTool({"service", kService, "account", kAccount}, "hidden"));
  ASSERT_TRUE(secrets.lockLogin());
  SecretServiceKeychain keychain;
  const Keychain::Item read = keychain.readAccount(kService, kAccount);
  EXPECT_EQ(read.status, Status::failed);
  EXPECT_EQ(read.code, Keychain::Failure::locked) << read.meaning.toStdString();
  const Keychain::Item added = keychain.addAccount(kService, "fresh", "new");
  EXPECT_EQ(added.status, Status::failed);
  EXPECT_EQ(added.code, Keychain::Failure::locked) << "nothing is added to a locked collection: " << added.meaning.toStdString();
  EXPECT_FALSE(Keychain::failureText(Keychain::Failure::locked).isEmpty());
}

// A bus that cannot say in time who owns the service is no sign that no keyring ran before the
// call: the locked keyring is still told as locked, not as none running.
TEST_F(RealSecretServiceTest, ALockedKeyringBehindABusThatAnswersLateIsStillLocked) {
  ASSERT_TRUE(storeWithTool({"service", kService, "account", kAccount}, "hidden"));
  ASSERT_TRUE(secrets.lockLogin());
  SecretServiceKeychain keychain;
  // A first call opens this process's connection, which a paused bus would hold at its handshake.
  const Keychain::Item before = keychain.readAccount(kService, kAccount);
  ASSERT_EQ(before.code, Keychain::Failure::locked) << before.meaning.toStdString();
  secrets.bus().pause();
  // Longer than the service owner's query waits (2 s), shorter than the keyring calls' own wait.
  std::thread resume([this] {
    std::this_thread::sleep_for(std::chrono::seconds(4));
    secrets.bus().resume();
  });
  const Keychain::Item read = keychain.readAccount(kService, kAccount);
  resume.join();
  EXPECT_EQ(read.status, Status::failed);
  EXPECT_EQ(read.code, Keychain::Failure::locked) << read.meaning.toStdString();
}

TEST_F(RealSecretServiceTest, NoKeyringDaemonIsUnavailable) {
  SecretServiceKeychain keychain;
  ASSERT_EQ(keychain.readAccount(kService, kAccount).status, Status::notFound);
  secrets.killKeyring();
  for (const Keychain::Item& item : {keychain.readAccount(kService, kAccount), keychain.addAccount(kService, kAccount, "x")}) {
    EXPECT_EQ(item.status, Status::failed);
    EXPECT_EQ(item.code, Keychain::Failure::unavailable) << item.meaning.toStdString();
  }
}

// A session bus where no keyring service runs but one can be started on demand (the desktop's
// service files): the keyring the call starts has no default collection, which is no keyring the
// user runs, and is told as none running rather than as a refusal or a lock.
TEST(SecretServiceKeychainTest, AKeyringStartedOnlyByTheCallIsNoneRunning) {
  PrivateBus bus(QStringLiteral("/usr/share/dbus-1/services"));
  ASSERT_FALSE(bus.address().isEmpty()) << bus.failure().toStdString();
  qputenv("DBUS_SESSION_BUS_ADDRESS", bus.address().toUtf8());
  SecretServiceKeychain keychain;
  const Keychain::Item added = keychain.addAccount(kService, kAccount, "x");
  EXPECT_EQ(added.status, Status::failed);
  EXPECT_EQ(added.code, Keychain::Failure::unavailable) << added.meaning.toStdString();
  EXPECT_EQ(Keychain::failureText(added.code), QStringLiteral("No keyring service is running. Start one, then try again."));
}

TEST(SecretServiceKeychainTest, NoBusIsUnavailableForAccountItems) {
  qputenv("DBUS_SESSION_BUS_ADDRESS", QFile::encodeName("unix:path=" + home("no-bus")));
  const Keychain::Item item = SecretServiceKeychain().readAccount(kService, kAccount);
  EXPECT_EQ(item.status, Status::failed);
  EXPECT_EQ(item.code, Keychain::Failure::unavailable);
}

TEST(KeychainTest, FileStoreAddsAccountItemsOnce) {
  FileKeychain keychain(home("store"));
  EXPECT_EQ(keychain.readAccount(kService, kAccount).status, Status::notFound);
  EXPECT_EQ(keychain.addAccount(kService, kAccount, "first").data, "first");
  EXPECT_EQ(keychain.addAccount(kService, kAccount, "second").data, "first") << "never replaced";
  EXPECT_EQ(keychain.readAccount(kService, "../other").status, Status::notFound);
  EXPECT_EQ(QFileInfo(keychain.accountFile(kService, "../other")).path(), home("store"));
  struct stat st{};
  ASSERT_EQ(::stat(QFile::encodeName(keychain.accountFile(kService, kAccount)).constData(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_FALSE(QFileInfo::exists(keychain.accountFile(kService, kAccount) + ".new"));
}

}  // namespace

