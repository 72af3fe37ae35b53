#include "gateways/claude_credentials.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSettings>

#include "platform/keychain/file_keychain.h"
#include "platform/keychain/keychain.h"
#include "kit/debug_log.h"
#include "support/test_env.h"
#include "kit/test_host.h"
#include "gateways/keychain_consent.h"

namespace {

using TokenKind = ClaudeCredentials::TokenResult::Kind;

const QByteArray kGood = R"({"claudeAiOauth": {"accessToken": " tok-from-%1 ", "refreshToken": "r"}, "other": 1})";

QByteArray good(const char* source) { return QByteArray(kGood).replace("%1", source); }

// Under the test host the keychain is a file store in the temporary folder.
class ClaudeCredentialsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    qputenv("AMBREL_TEST_HOST", "1");
    keychainFolder = TestHost::scratchFile("keychain");
  }
  void TearDown() override {
    QDir(QFileInfo(keychainFolder).path()).removeRecursively();
    qunsetenv("AMBREL_TEST_HOST");
  }

  static QString file() { return ClaudeCredentials::credentialsFile(); }

  static void writeFile(const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(file()).path());
    QFile out(file());
    ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
    out.write(bytes);
  }

  void storeItem(const QByteArray& bytes) {
    ASSERT_TRUE(FileKeychain(keychainFolder).store(ClaudeCredentials::keychainService, bytes));
  }

  // Sources that answer "unavailable" the moment anything reads them.
  void makeBothSourcesUnreadable() {
    QDir().mkpath(file());
    QDir().mkpath(FileKeychain(keychainFolder).itemFile(ClaudeCredentials::keychainService));
  }

  static void consent(const std::optional<QString>& text) {
    QSettings settings;
    if (text) settings.setValue(KeychainConsent::settingsKey, *text);
    else settings.remove(KeychainConsent::settingsKey);
  }

  QString keychainFolder;
};

TEST_F(ClaudeCredentialsTest, NothingIsReadWithoutGrantedConsent) {
  makeBothSourcesUnreadable();
  for (const std::optional<QString>& text :
       {std::optional<QString>(), std::optional<QString>("denied"), std::optional<QString>("Granted"),
        std::optional<QString>(""), std::optional<QString>("yes")}) {
    consent(text);
    EXPECT_EQ(ClaudeCredentials::readToken().kind(), TokenKind::missing) << text.value_or("<absent>").toStdString();
  }
  EXPECT_FALSE(QFile::exists(DebugLog::logFile()));  // no read was refused, since none was made
  consent("granted");
  EXPECT_EQ(ClaudeCredentials::readToken().kind(), TokenKind::unavailable);
  QDir(file()).removeRecursively();
  EXPECT_EQ(ClaudeCredentials::readToken().kind(), TokenKind::unavailable);  // the keychain item, now
}

TEST_F(ClaudeCredentialsTest, GrantedReadsTheFileFirstThenTheKeychainItem) {
  consent("granted");
  EXPECT_EQ(ClaudeCredentials::readToken().kind(), TokenKind::missing);  // neither exists

  storeItem(good("item"));
  auto result = ClaudeCredentials::readToken();
  ASSERT_TRUE(result.hasToken());
  EXPECT_EQ(result.value(), " tok-from-item ");  // exactly as stored, not trimmed

  writeFile(good("file"));
  result = ClaudeCredentials::readToken();
  ASSERT_TRUE(result.hasToken());
  EXPECT_EQ(result.value(), " tok-from-file ");

  // The file decides when it exists, even without a token in it.
  writeFile("{}");
  EXPECT_EQ(ClaudeCredentials::readToken().kind(), TokenKind::missing);
}

TEST_F(ClaudeCredentialsTest, ShapesWithoutATokenAreMissing) {
  consent("granted");
  const QList<QByteArray> shapes = {
      R"({"claudeAiOauth": {"accessToken": 42}})",
      R"({"accessToken": "top-level"})",
      R"({"claudeAiOauth": "tok"})",
      R"({"claudeAiOauth": {"refreshToken": "r"}})",
      R"([{"claudeAiOauth": {"accessToken": "in an array"}}])",
      R"({"claudeAiOauth": {"accessToken": "cut")",
      "",
  };
  for (const QByteArray& shape : shapes) {
    writeFile(shape);
    EXPECT_EQ(ClaudeCredentials::readToken().kind(), TokenKind::missing) << "file: " << shape.toStdString();
    QFile::remove(file());
    storeItem(shape);
    EXPECT_EQ(ClaudeCredentials::readToken().kind(), TokenKind::missing) << "item: " << shape.toStdString();
  }
}

TEST_F(ClaudeCredentialsTest, AFailedReadIsUnavailableWithOneEventAndNoToken) {
  consent("granted");
  storeItem(good("item"));
  QDir().mkpath(file());  // a folder where the file should be: reading it fails with EISDIR
  EXPECT_EQ(ClaudeCredentials::readToken().kind(), TokenKind::unavailable);
  QFile log(DebugLog::logFile());
  ASSERT_TRUE(log.open(QIODevice::ReadOnly));
  const QList<QByteArray> lines = log.readAll().trimmed().split('\n');
  ASSERT_EQ(lines.size(), 1);
  EXPECT_TRUE(lines[0].contains(R"(claude_credentials_blocked status="21" meaning="Is a directory")"))
      << lines[0].toStdString();
  EXPECT_FALSE(lines[0].contains("tok-from"));
}

}  // namespace
