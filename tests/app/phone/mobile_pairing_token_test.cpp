#include "phone/mobile_pairing_token.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <sys/stat.h>

#include "support/test_env.h"

namespace {

QString tokenPath() { return testenv::home() + "/.ambrel/mobile-server/token"; }

mode_t modeOf(const QString& path) {
  struct stat info {};
  ::stat(QFile::encodeName(path).constData(), &info);
  return info.st_mode & 0777;
}

const QByteArray kGood = QByteArray("abcdefghijklmnopqrstuvwxyzABCDEFGHIJK-_0123").left(43);

TEST(MobilePairingToken, KeepsOnlyAWellFormedStoredToken) {
  ASSERT_EQ(kGood.size(), 43);
  struct Case {
    const char* what;
    std::optional<QByteArray> stored;
    bool kept;
  } cases[] = {
      {"well formed", kGood, true},
      {"missing", std::nullopt, false},
      {"blank", QByteArray("  \n\n"), false},
      {"with a line break", kGood + '\n', false},
      {"one short", kGood.left(42), false},
      {"padded", kGood.left(42) + '=', false},
      {"not the alphabet", kGood.left(42) + '+', false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QFile::remove(tokenPath());
    if (c.stored) {
      ASSERT_TRUE(testenv::writeFile(tokenPath(), *c.stored));
    }
    MobilePairingToken token;
    const std::optional<QByteArray> current = token.current();
    ASSERT_TRUE(current);
    EXPECT_TRUE(MobilePairingToken::isWellFormed(*current));
    EXPECT_EQ(*current == kGood, c.kept);
    EXPECT_EQ(testenv::readFile(tokenPath()), *current);  // a replacement is stored
    if (!c.kept) {
      EXPECT_EQ(modeOf(tokenPath()), mode_t(0600));
    }
  }
}

TEST(MobilePairingToken, ComparesWholeTokensOnly) {
  MobilePairingToken token;
  const QByteArray current = *token.current();
  QByteArray lastChanged = current;
  lastChanged.back() = current.back() == 'A' ? 'B' : 'A';
  EXPECT_TRUE(token.matches(current));
  EXPECT_FALSE(token.matches(lastChanged));
  EXPECT_FALSE(token.matches(current.chopped(1)));
  EXPECT_FALSE(token.matches(current + '\n'));
  EXPECT_FALSE(token.matches(""));
}

TEST(MobilePairingToken, RegeneratingRefusesTheOldToken) {
  MobilePairingToken token;
  const QByteArray old = *token.current();
  const QByteArray fresh = *token.regenerate();
  EXPECT_NE(old, fresh);
  EXPECT_FALSE(token.matches(old));
  EXPECT_TRUE(token.matches(fresh));
  EXPECT_EQ(testenv::readFile(tokenPath()), fresh);
  EXPECT_EQ(modeOf(tokenPath()), mode_t(0600));
  // Another reader of the file (a restarted app) sees the new one.
  EXPECT_EQ(MobilePairingToken().current(), fresh);
}

TEST(MobilePairingToken, NoRandomBytesMeansNoToken) {
  QFile::remove(tokenPath());
  MobilePairingToken token(tokenPath(), [](unsigned char* bytes, int count) {
    std::fill(bytes, bytes + count, 0);
    return false;
  });
  EXPECT_FALSE(token.current());
  EXPECT_FALSE(token.matches(QByteArray(43, 'A')));  // not the zero buffer's encoding either
  EXPECT_FALSE(token.matches(QByteArray(32, '\0').toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals)));
  EXPECT_EQ(token.lastError(), "Mobile Server No Token");
  EXPECT_FALSE(QFileInfo::exists(tokenPath()));
}

TEST(MobilePairingToken, AnUnwritableFileKeepsOneTokenForTheProcess) {
  // The folder's place is taken by a file: nothing can be written under it.
  ASSERT_TRUE(testenv::writeFile(testenv::home() + "/blocked", "x"));
  MobilePairingToken token(testenv::home() + "/blocked/token");
  const std::optional<QByteArray> first = token.current();
  ASSERT_TRUE(first);
  EXPECT_EQ(token.lastError(), "Mobile Server Token Not Saved");
  EXPECT_EQ(token.current(), first);
  EXPECT_TRUE(token.matches(*first));
}

}  // namespace
