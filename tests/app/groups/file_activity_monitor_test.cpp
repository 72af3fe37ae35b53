#include "groups/file_activity_monitor.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSignalSpy>

#include <cstdlib>

#include "group_test_support.h"
#include "groups/file_noise.h"
#include "platform/inotify/recursive_watcher.h"
#include "support/test_env.h"

namespace {

TEST(FileNoiseTest, NoiseTable) {
  const struct {
    const char* path;
    bool noise;
  } cases[] = {
      {"/p/src/app.js", false},        {"/p/node_modules/x/index.js", true}, {"/p/.git/index", true},
      {"/p/yarn.lock", true},          {"/p/src/app.js~", true},             {"/p/src/.app.js.swp", true},
      {"/p/src/#notes#", true},        {"/p/src/.#notes", true},             {"/p/db.sqlite-wal", true},
      {"/p/src/doc.txt.sb-1a2b", true}, {"/x/build/p/main.c", true},          {"/x/target/p/src/lib.rs", true},
      {"/p/Build/main.c", false},      {"/p/src/README.LOG", false},         {"/p/src/", false},
      {"/p/.DS_Store", true},          {"/p/a.dat.nosync", true},            {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(FileNoise::isNoise(QString::fromUtf8(c.path)), c.noise) << c.path;
}

class FileActivityMonitorTest : public ::testing::Test {
 protected:
  grouptest::TestClock clock_;
  FileActivityMonitor monitor_{clock_.function()};
};

TEST_F(FileActivityMonitorTest, ABatchRecordsItsPathsOnceAtOneTimeAndSkipsNoise) {
  monitor_.record({"/p/a.ts", "/p/node_modules/x.js", "/p/a.ts"});
  clock_.advance(5);
  monitor_.record({"/p/a.ts", "/p/b.ts"});
  EXPECT_EQ(monitor_.touches().size(), 2);
  EXPECT_EQ(monitor_.touches().value("/p/a.ts"), clock_.now->toMSecsSinceEpoch());
  // recent() leaves out what is past the window even before the next prune.
  EXPECT_EQ(monitor_.recent(clock_.now->addSecs(901)).size(), 0);
  EXPECT_EQ(monitor_.recent(clock_.now->addSecs(900)).size(), 2);
  clock_.advance(901);
  monitor_.record({"/p/c.ts"});
  EXPECT_EQ(monitor_.touches().keys(), QList<QString>{"/p/c.ts"});
}

TEST_F(FileActivityMonitorTest, AboveFourThousandPathsTheOldestGo) {
  QStringList paths;
  for (int i = 0; i < 4000; ++i) {
    monitor_.record({QStringLiteral("/p/f%1").arg(i)});
    clock_.advanceMs(10);
  }
  EXPECT_EQ(monitor_.touches().size(), 4000);
  monitor_.record({"/p/one-more"});
  EXPECT_EQ(monitor_.touches().size(), 4000);
  EXPECT_FALSE(monitor_.touches().contains("/p/f0"));
  EXPECT_TRUE(monitor_.touches().contains("/p/f1"));
  EXPECT_TRUE(monitor_.touches().contains("/p/one-more"));
}

TEST_F(FileActivityMonitorTest, WatchNormalisesItsRootsAndStartsAgainOnlyForANewSet) {
  const QString a = testenv::home() + QStringLiteral("/wa"), b = testenv::home() + QStringLiteral("/wb");
  QDir().mkpath(a);
  QDir().mkpath(b);
  monitor_.watch({a, "", b, a});
  EXPECT_EQ(monitor_.roots(), (QStringList{a, b}));
  const RecursiveWatcher* watcher = monitor_.watcher();
  ASSERT_NE(watcher, nullptr);
  ASSERT_TRUE(testenv::waitUntil([&] { return watcher->watchCount() == 2; }));
  monitor_.watch({b, a});
  EXPECT_EQ(monitor_.watcher(), watcher);
  monitor_.watch({"", ""});
  EXPECT_TRUE(monitor_.roots().isEmpty());
  EXPECT_EQ(monitor_.watcher(), nullptr);
  // "/" and the home folder are counted as roots but cost no watch.
  monitor_.watch({"/", testenv::home()});
  EXPECT_EQ(monitor_.roots().size(), 2);
  QSignalSpy applied(&monitor_, &FileActivityMonitor::rootsApplied);
  ASSERT_TRUE(testenv::waitUntil([&] { return applied.count() == 1; }));
  EXPECT_EQ(monitor_.watcher()->watchCount(), 0);
}

TEST_F(FileActivityMonitorTest, RealWritesUnderAWatchedFolderAreRecordedWithoutNoise) {
  const QString root = testenv::home() + QStringLiteral("/real");
  QDir().mkpath(root);
  QSignalSpy applied(&monitor_, &FileActivityMonitor::rootsApplied);
  monitor_.watch({root});
  ASSERT_TRUE(testenv::waitUntil([&] { return applied.count() == 1; }));
  const QByteArray script = "cd '" + QFile::encodeName(root) +
                            "' && printf x > a.ts && printf y > a.ts.swp && mkdir -p node_modules/m && "
                            "printf z > node_modules/m/i.js && printf w > yarn.lock && printf v > b.ts";
  ASSERT_EQ(std::system(script.constData()), 0);
  ASSERT_TRUE(testenv::waitUntil([&] { return monitor_.touches().contains(root + QStringLiteral("/b.ts")); }));
  QStringList recorded = monitor_.touches().keys();
  recorded.sort();
  EXPECT_EQ(recorded, (QStringList{root + "/a.ts", root + "/b.ts"}));
}

}  // namespace
