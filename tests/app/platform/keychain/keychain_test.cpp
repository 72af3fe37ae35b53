#include "platform/keychain/keychain.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <sys/stat.h>

#include "platform/keychain/file_keychain.h"
#include "platform/keychain/secret_service_keychain.h"
#include "support/test_env.h"
#include "support/shell/test_host.h"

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

// A real Secret Service: gnome-keyring on a private session bus, its login keyring in the
// temporary home, an item stored with secret-tool as another program would.
class RealSecretServiceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* tool : {"dbus-daemon", "gnome-keyring-daemon", "secret-tool"})
      ASSERT_FALSE(QStandardPaths::findExecutable(tool).isEmpty()) << tool << " is not installed";
    // A bus without service activation, so nothing but this keyring can answer for the secrets.
    QFile config(home("bus.conf"));
    ASSERT_TRUE(config.open(QIODevice::WriteOnly));
    config.write(("<busconfig><type>session</type><listen>unix:path=" + home(".run/test-bus").toUtf8() +
                  "</listen><policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/>"
                  "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>"));
    config.close();
    bus.start("dbus-daemon", {"--config-file=" + config.fileName(), "--nofork", "--print-address=1"});
    ASSERT_TRUE(testenv::waitUntil([&] { return bus.canReadLine(); }, std::chrono::seconds(10)));
    const QByteArray address = bus.readLine().trimmed();
    qputenv("DBUS_SESSION_BUS_ADDRESS", address);
    keyring.setProcessEnvironment(QProcessEnvironment::systemEnvironment());
    keyring.start("gnome-keyring-daemon", {"--foreground", "--unlock", "--components=secrets"});
    ASSERT_TRUE(keyring.waitForStarted());
    keyring.write("test password");
    keyring.closeWriteChannel();
  }
  void TearDown() override {
    for (QProcess* process : {&keyring, &bus}) {
      process->kill();
      process->waitForFinished();
    }
  }

  bool store(const QString& service, const QByteArray& secret) {
    QProcess tool;
    tool.start("secret-tool", {"store", "--label=test", "service", service});
    tool.write(secret);
    tool.closeWriteChannel();
    const bool ok = tool.waitForFinished(10000) && tool.exitStatus() == QProcess::NormalExit && tool.exitCode() == 0;
    if (!ok) lastError = tool.readAllStandardError();
    return ok;
  }

  QProcess bus;
  QProcess keyring;
  QByteArray lastError;
};

TEST_F(RealSecretServiceTest, ReadsTheItemOfTheServiceExactly) {
  const QByteArray secret = R"({"claudeAiOauth": {"accessToken": "from-the-keyring"}})";
  // The keyring daemon takes a moment to claim its bus name.
  ASSERT_TRUE(testenv::waitUntil([&] { return store("Claude Code-credentials", secret); }, std::chrono::seconds(20)))
      << lastError.toStdString() << keyring.readAllStandardError().toStdString();
  SecretServiceKeychain keychain;
  const Keychain::Item item = keychain.read("Claude Code-credentials");
  ASSERT_EQ(item.status, Status::found) << item.meaning.toStdString();
  EXPECT_EQ(item.data, secret);
  EXPECT_EQ(keychain.read("Some Other Service").status, Status::notFound);
}

}  // namespace
