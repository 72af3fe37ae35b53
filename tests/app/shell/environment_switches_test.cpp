#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

#include "shell/login_item.h"
#include "kit/debug_log.h"
#include "kit/paths.h"
#include "support/test_env.h"
#include "kit/test_host.h"

namespace {

TEST(DebugLogTest, FolderFollowsAmbrelLogDir) {
  EXPECT_EQ(DebugLog::logDirectory(), testenv::home() + "/.ambrel/logs");
  EXPECT_FALSE(QFileInfo::exists(DebugLog::logDirectory())) << "reading the folder creates nothing";
  setenv("AMBREL_LOG_DIR", "~/x", 1);
  EXPECT_EQ(DebugLog::logDirectory(), testenv::home() + "/x");
  setenv("AMBREL_LOG_DIR", "", 1);
  EXPECT_EQ(DebugLog::logDirectory(), testenv::home() + "/.ambrel/logs");
  setenv("AMBREL_LOG_DIR", (testenv::home() + "/elsewhere").toUtf8().constData(), 1);
  DebugLog::event("probe", {{"k", "v \"q\"\nline"}, {"empty", ""}});
  unsetenv("AMBREL_LOG_DIR");
  QFile file(testenv::home() + "/elsewhere/debug.log");
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QString line = QString::fromUtf8(file.readAll());
  EXPECT_TRUE(line.endsWith("probe k=\"v \\\"q\\\"\\nline\" empty=\"-\"\n")) << line.toStdString();
}

TEST(DebugLogTest, FieldFilterSeesEveryValue) {
  DebugLog::setFieldFilter([](const QString& v) { return QString(v).replace("secret", "****"); });
  EXPECT_EQ(DebugLog::formatFields("e", {{"a", "my secret"}}), "e a=\"my ****\"");
  DebugLog::setFieldFilter({});
}

TEST(PathsTest, StateFolderIsPrivateAndTildeRules) {
  ASSERT_TRUE(Paths::ensureStateDirectory());
  struct stat st{};
  ASSERT_EQ(::stat(QFile::encodeName(Paths::stateDirectory()).constData(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  EXPECT_EQ(Paths::tildeShortened(testenv::home() + "/src/a"), "~/src/a");
  EXPECT_EQ(Paths::tildeShortened(testenv::home()), "~");
  EXPECT_EQ(Paths::tildeShortened(testenv::home() + "x/y"), testenv::home() + "x/y");
  EXPECT_EQ(Paths::expandTilde("~/a"), testenv::home() + "/a");
  EXPECT_EQ(Paths::expandTilde("/abs/~"), "/abs/~");
}

TEST(PathsTest, FolderComparisonResolvesLinksAndMissingNeverEqual) {
  const QString real = testenv::home() + "/real";
  QDir().mkpath(real);
  ASSERT_TRUE(QFile::link(real, testenv::home() + "/link"));
  EXPECT_TRUE(Paths::sameFolder(real, testenv::home() + "/link"));
  EXPECT_TRUE(Paths::sameFolder(real + "/", testenv::home() + "/./real"));
  EXPECT_FALSE(Paths::sameFolder(testenv::home() + "/missing", testenv::home() + "/missing"));
  EXPECT_EQ(Paths::canonical(testenv::home() + "/missing/../gone"), testenv::home() + "/gone");
}

TEST(PathsTest, CanonicalResolvesTheExistingPartOfAMissingPath) {
  const QString real = testenv::home() + "/real-parent";
  QDir().mkpath(real + "/kept");
  ASSERT_TRUE(QFile::link(real, testenv::home() + "/linked-parent"));
  EXPECT_EQ(Paths::canonical(testenv::home() + "/linked-parent/kept/"), real + "/kept");
  EXPECT_EQ(Paths::canonical(testenv::home() + "/linked-parent/gone/deeper/"), real + "/gone/deeper");
  EXPECT_EQ(Paths::canonical("/nonexistent-top/x"), "/nonexistent-top/x");
}

TEST(TestHostTest, SwitchAndScratchFolder) {
  EXPECT_FALSE(TestHost::isRunning());
  setenv("AMBREL_TEST_HOST", "", 1);
  EXPECT_TRUE(TestHost::isRunning()) << "any value, even empty, counts";
  unsetenv("AMBREL_TEST_HOST");
  const QString a = TestHost::scratchFile("a.json");
  const QString b = TestHost::scratchFile("b.json");
  EXPECT_EQ(QFileInfo(a).path(), QFileInfo(b).path());
  EXPECT_TRUE(QFileInfo(a).path().endsWith("/ambrel-tests-" + QString::number(::getpid())));
  EXPECT_TRUE(QFileInfo(QFileInfo(a).path()).isDir());
  EXPECT_FALSE(QFile::exists(a));
  QDir(QFileInfo(a).path()).removeRecursively();
}

TEST(LoginItemTest, AutostartFileRoundTrip) {
  const QString file = testenv::home() + "/.config/autostart/ambrel.desktop";
  EXPECT_EQ(LoginItem::autostartFile(), file);
  EXPECT_FALSE(LoginItem::isEnabled());
  EXPECT_TRUE(LoginItem::setEnabled(false)) << "already off";
  ASSERT_TRUE(LoginItem::setEnabled(true, "/opt/My Apps/am\"brel%"));
  EXPECT_TRUE(LoginItem::isEnabled());
  QFile desktop(file);
  ASSERT_TRUE(desktop.open(QIODevice::ReadOnly));
  const QByteArray text = desktop.readAll();
  desktop.close();
  EXPECT_TRUE(text.contains("Exec=\"/opt/My Apps/am\\\\\"brel%%\"\n")) << text.toStdString();
  EXPECT_TRUE(LoginItem::setEnabled(true, "/other")) << "already on: nothing rewritten";
  ASSERT_TRUE(desktop.open(QIODevice::ReadOnly));
  EXPECT_EQ(desktop.readAll(), text);
  desktop.close();
  EXPECT_TRUE(LoginItem::setEnabled(false));
  EXPECT_FALSE(QFile::exists(file));
  // A user-disabled entry (Hidden=true) counts as off.
  QDir().mkpath(QFileInfo(file).path());
  ASSERT_TRUE(desktop.open(QIODevice::WriteOnly));
  desktop.write("[Desktop Entry]\nHidden=true\n");
  desktop.close();
  EXPECT_FALSE(LoginItem::isEnabled());
}

}  // namespace
