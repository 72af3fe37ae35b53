#include "alerts/alert_channels.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>

#include "support/test_env.h"

namespace {

TEST(AlertChannels, TheSystemSessionsFolderIsMadeOnEveryCall) {
  const QString expected = testenv::home() + "/.ambrel/system-sessions";
  EXPECT_FALSE(QFileInfo::exists(testenv::home() + "/.ambrel"));
  EXPECT_EQ(AlertChannels::systemSessionsDir(), expected);
  EXPECT_TRUE(QFileInfo(expected).isDir());
  EXPECT_FALSE(QFileInfo(expected).permissions().testFlag(QFileDevice::ReadOther));
  ASSERT_TRUE(QDir(expected).removeRecursively());
  EXPECT_EQ(AlertChannels::systemSessionsDir(), expected);
  EXPECT_TRUE(QFileInfo(expected).isDir());
}

TEST(AlertChannels, AFolderThatCannotBeMadeIsStillNamed) {
  QDir().mkpath(testenv::home() + "/.ambrel");
  ASSERT_TRUE(testenv::writeFile(testenv::home() + "/.ambrel/system-sessions", "a file in the way"));
  EXPECT_EQ(AlertChannels::systemSessionsDir(), testenv::home() + "/.ambrel/system-sessions");
}

}  // namespace
