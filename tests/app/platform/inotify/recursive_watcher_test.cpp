#include "platform/inotify/recursive_watcher.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>

#include <cstdlib>

#include "kit/debug_log.h"
#include "support/test_env.h"

namespace {

// A watcher over one fresh folder, with every batch collected.
class RecursiveWatcherTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = testenv::home() + QStringLiteral("/watched/") +
            QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name());
    QDir().mkpath(root_);
  }

  void start(int maxDirectories = 16384, QStringList roots = {}) {
    RecursiveWatcher::Options options;
    options.maxDirectories = maxDirectories;
    options.skipDirectory = [](const QString& name) { return name == u".git" || name == u"node_modules"; };
    options.skipRoot = [](const QString& root) { return root == u"/"; };
    watcher_ = std::make_unique<RecursiveWatcher>(options);
    watcher_->onBatch = [this](const QStringList& paths) {
      seen_ += paths;
      ++batches_;
    };
    apply(roots.isEmpty() ? QStringList{root_} : roots);
  }

  void apply(const QStringList& roots) {
    QSignalSpy applied(watcher_.get(), &RecursiveWatcher::rootsApplied);
    watcher_->setRoots(roots);
    ASSERT_TRUE(testenv::waitUntil([&] { return applied.count() > 0; }));
  }

  void sh(const QString& script) {
    const QByteArray command = "cd '" + QFile::encodeName(root_) + "' && " + script.toUtf8();
    ASSERT_EQ(std::system(command.constData()), 0) << command.constData();
  }

  // Writes a last file and waits for it: events before it in the queue have been delivered.
  void settle() {
    const QString marker = QStringLiteral("marker%1").arg(markers_++);
    sh(QStringLiteral("printf m > ") + marker);
    ASSERT_TRUE(testenv::waitUntil([&] { return seen_.contains(root_ + u'/' + marker); }));
  }

  int kernelWatches() const {
    QFile info(QStringLiteral("/proc/self/fdinfo/%1").arg(watcher_->descriptor()));
    if (!info.open(QIODevice::ReadOnly)) return -1;
    return int(info.readAll().count("inotify wd:"));
  }

  QStringList underRoot() const {
    QStringList out;
    for (const QString& path : seen_)
      if (!path.contains(QStringLiteral("/marker"))) out.append(path.mid(root_.size() + 1));
    return out;
  }

  QString root_;
  std::unique_ptr<RecursiveWatcher> watcher_;
  QStringList seen_;
  int batches_ = 0;
  int markers_ = 0;
};

TEST_F(RecursiveWatcherTest, RecordsWritesRenamesInPlaceEditsAndFilesOfNewFolders) {
  start();
  sh("printf x > f && printf y > tmp && mv tmp g && printf 'a\\n' > s && sed -i 's/a/b/' s");
  sh("mkdir -p new/deep && printf z > new/deep/n");
  ASSERT_TRUE(testenv::waitUntil([&] { return seen_.contains(root_ + QStringLiteral("/new/deep/n")); }));
  settle();
  for (const char* name : {"f", "g", "s", "new/deep/n"}) EXPECT_TRUE(underRoot().contains(QLatin1String(name))) << name;
  EXPECT_EQ(watcher_->watchCount(), 3);  // the root, new, new/deep
}

TEST_F(RecursiveWatcherTest, RemovalsModesAndSkippedFoldersRecordNothingAndSpendNoWatch) {
  sh("printf x > old && mkdir keep");
  start();
  const int before = kernelWatches();
  EXPECT_EQ(before, 2);
  sh("git init -q && git add . && mkdir -p node_modules/x && touch node_modules/x/i.js && rm old && chmod 600 keep");
  settle();
  EXPECT_TRUE(underRoot().isEmpty()) << underRoot().join(u' ').toStdString();
  EXPECT_EQ(kernelWatches(), before);
  EXPECT_EQ(watcher_->watchCount(), before);
}

TEST_F(RecursiveWatcherTest, AMovedFolderIsWatchedUnderItsNewNameOnly) {
  sh("mkdir -p src/inner && printf x > src/inner/a");
  start();
  EXPECT_EQ(watcher_->watchCount(), 3);
  sh("mv src lib");
  settle();
  seen_.clear();
  sh("printf y > lib/inner/a && printf z > lib/b");
  settle();
  const QStringList written = underRoot();
  EXPECT_EQ(QSet<QString>(written.cbegin(), written.cend()), (QSet<QString>{"lib/inner/a", "lib/b"}));
  EXPECT_EQ(watcher_->watchCount(), 3);
  EXPECT_EQ(kernelWatches(), 3);
}

TEST_F(RecursiveWatcherTest, DeletedFoldersLoseTheirWatches) {
  sh("mkdir -p a/b c");
  start();
  EXPECT_EQ(watcher_->watchCount(), 4);
  sh("rm -r a");
  settle();
  EXPECT_TRUE(testenv::waitUntil([&] { return watcher_->watchCount() == 2; }));
  EXPECT_EQ(kernelWatches(), 2);
}

TEST_F(RecursiveWatcherTest, RootSetsKeepWatchesOfKeptRootsAndDropThoseOfOthers) {
  const QString other = root_ + QStringLiteral("-other");
  QDir().mkpath(other + QStringLiteral("/sub"));
  sh("mkdir -p x/y");
  start();
  EXPECT_EQ(kernelWatches(), 3);
  apply({root_, other});
  EXPECT_EQ(kernelWatches(), 5);
  apply({root_, other});
  EXPECT_EQ(kernelWatches(), 5);
  apply({other});
  EXPECT_EQ(kernelWatches(), 2);
  sh("printf x > x/y/gone");
  QFile marker(other + QStringLiteral("/seen"));
  ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
  marker.close();
  ASSERT_TRUE(testenv::waitUntil([&] { return seen_.contains(other + QStringLiteral("/seen")); }));
  EXPECT_FALSE(seen_.contains(root_ + QStringLiteral("/x/y/gone")));
  // "/" is counted by its owner but never walked.
  apply({other, QStringLiteral("/")});
  EXPECT_EQ(kernelWatches(), 2);
}

TEST_F(RecursiveWatcherTest, ALoweredCapLogsOnceAndStillRecordsWhatItWatches) {
  sh("mkdir -p a b c d e");
  start(3);
  EXPECT_EQ(watcher_->watchCount(), 3);
  const QByteArray log = testenv::readFile(DebugLog::logFile());
  EXPECT_EQ(log.count("file_activity_watch_limit"), 1) << log.constData();
  settle();
}

TEST_F(RecursiveWatcherTest, NamesThatAreNotUtf8ArriveDecodedWithoutHarm) {
  start();
  sh("printf x > \"$(printf 'bad\\377name')\"");
  settle();
  const QStringList written = underRoot();
  ASSERT_FALSE(written.isEmpty());
  EXPECT_EQ(QSet<QString>(written.cbegin(), written.cend()).size(), 1);
  EXPECT_TRUE(written.first().startsWith(QLatin1String("bad")));
}

TEST_F(RecursiveWatcherTest, BurstsArriveInFewBatches) {
  start();
  QElapsedTimer elapsed;
  elapsed.start();
  sh("for i in $(seq 1 300); do printf x > f$i; done");
  ASSERT_TRUE(testenv::waitUntil([&] { return seen_.contains(root_ + QStringLiteral("/f300")); }));
  // One batch at once for the first write, then one every half second at most.
  EXPECT_LE(batches_, 2 + elapsed.elapsed() / 500);
  EXPECT_EQ(seen_.count(root_ + QStringLiteral("/f1")), 3);  // created, modified, closed after writing
}

// A tree of 60 folders listed before a root of 3, under a budget of 30: the small root keeps a
// watch on each of its folders and is followed, the big one keeps its own folder and its share,
// is named partial, and the budget holds; dropping the small root gives the big one its room.
TEST_F(RecursiveWatcherTest, ABigTreeListedFirstLeavesASmallRootItsWatchesAndIsNamedPartial) {
  sh("mkdir -p a-big b-small/one/two && for i in $(seq 1 20); do mkdir -p a-big/d$i/e/f; done");
  const QString big = root_ + QStringLiteral("/a-big");
  const QString small = root_ + QStringLiteral("/b-small");
  start(30, {big, small});
  EXPECT_EQ(watcher_->partialRoots(), QStringList{big});
  EXPECT_LE(kernelWatches(), 30);
  EXPECT_EQ(watcher_->watchCount(), kernelWatches());
  sh("printf x > b-small/one/two/deep && printf y > a-big/top");
  ASSERT_TRUE(testenv::waitUntil([&] { return seen_.contains(small + QStringLiteral("/one/two/deep")); }));
  EXPECT_TRUE(testenv::waitUntil([&] { return seen_.contains(big + QStringLiteral("/top")); }));

  apply({big});
  EXPECT_EQ(kernelWatches(), 30) << "the big tree takes the whole budget once alone";
  EXPECT_EQ(watcher_->partialRoots(), QStringList{big});
  apply({small});
  EXPECT_TRUE(testenv::waitUntil([&] { return watcher_->partialRoots().isEmpty(); }));
  EXPECT_EQ(kernelWatches(), 3);
}

}  // namespace
