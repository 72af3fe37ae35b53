#include "scm/explorer_file_watch.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSet>
#include <QTimer>

#include <sys/stat.h>

#include <cstdlib>

#include "kit/debug_log.h"
#include "kit/text/native_name.h"
#include "scm_repo_fixture.h"
#include "support/test_env.h"

namespace {

// One watch over a fresh folder of the test's HOME, every delivery collected.
class ExplorerWatch : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = testenv::home() + QStringLiteral("/explorer-watch/") +
            QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name());
    QDir().mkpath(root_ + QStringLiteral("/settle"));
    watch_.onRefresh = [this](const QSet<QString>& directories) { deliveries_.append(directories); };
  }

  QString at(const QString& relative) const { return relative.isEmpty() ? root_ : root_ + u'/' + relative; }

  void sh(const QByteArray& script) {
    const QByteArray command = "cd '" + NativeName::encode(root_) + "' && " + script;
    ASSERT_EQ(std::system(command.constData()), 0) << command.constData();
  }

  void start(const QStringList& roots) {
    int ready = 0;
    const auto connection = QObject::connect(&watch_, &ExplorerFileWatch::watchReady, [&ready] { ++ready; });
    watch_.watch(roots);
    ASSERT_TRUE(testenv::waitUntil([&] { return ready > 0; }));
    QObject::disconnect(connection);
  }

  // Writes a marker in its own folder and waits until it is delivered: everything reported
  // before it has been delivered too.
  void settle() {
    sh("printf m > settle/m" + QByteArray::number(markers_++));
    ASSERT_TRUE(testenv::waitUntil([&] { return delivered().contains(at(QStringLiteral("settle"))); }));
  }

  QSet<QString> delivered() const {
    QSet<QString> all;
    for (const QSet<QString>& one : deliveries_) all.unite(one);
    return all;
  }

  // Delivered directories below the root, without the settle markers' own folders.
  QSet<QString> changed() const {
    QSet<QString> out;
    for (const QString& dir : delivered())
      if (dir != at(QStringLiteral("settle"))) out.insert(dir == root_ ? QStringLiteral(".") : dir.mid(root_.size() + 1));
    return out;
  }

  // The inode numbers the watch's descriptor has watches on.
  QSet<quint64> watchedInodes() const {
    QSet<quint64> inodes;
    QFile info(QStringLiteral("/proc/self/fdinfo/%1").arg(watch_.descriptor()));
    if (!info.open(QIODevice::ReadOnly)) return inodes;
    for (const QByteArray& line : info.readAll().split('\n')) {
      const qsizetype at = line.indexOf("ino:");
      if (!line.startsWith("inotify wd:") || at < 0) continue;
      inodes.insert(line.mid(at + 4).split(' ').value(0).toULongLong(nullptr, 16));
    }
    return inodes;
  }

  quint64 inodeOf(const QString& relative) const {
    struct stat st {};
    if (::stat(NativeName::encode(at(relative)).constData(), &st) != 0) return 0;
    return st.st_ino;
  }

  QString root_;
  ExplorerFileWatch watch_;
  QList<QSet<QString>> deliveries_;
  int markers_ = 0;
};

}  // namespace

TEST_F(ExplorerWatch, ReportsTheFolderHoldingEachKindOfChange) {
  sh("mkdir -p src/deep .git/refs && printf a > src/a.txt && printf b > src/gone.txt && printf c > src/away.txt "
     "&& printf p > src/perm.txt && mkdir outside");
  start({root_});
  struct Case {
    const char* name;
    QByteArray script;
    QStringList folders;  // the directories delivered, below the root
  };
  const Case cases[] = {
      {"saving a file", "printf x >> src/a.txt", {"src"}},
      {"creating a folder", "mkdir src/deep/new", {"src/deep"}},
      {"deleting a file", "rm src/gone.txt", {"src"}},
      {"moving a file out", "mv src/away.txt outside/", {"src", "outside"}},
      {"a change inside .git", "printf r > .git/refs/x", {".git/refs"}},
      {"changing only permissions", "chmod 600 src/perm.txt", {}},
      {"a Latin-1 name", "printf l > src/deep/$(printf 'caf\\351')", {"src/deep"}},
  };
  for (const Case& c : cases) {
    deliveries_.clear();
    sh(c.script);
    settle();
    QSet<QString> wanted;
    for (const QString& folder : c.folders) wanted.insert(folder);
    EXPECT_EQ(changed(), wanted) << c.name;
  }
}

TEST_F(ExplorerWatch, EntersGitButNotItsObjectStoresNorDependencyFolders) {
  sh("mkdir -p .git/objects/ab .git/lfs/x .git/modules/sub/objects/cd .git/modules/sub/refs .git/refs/heads/objects "
     "node_modules/x build/out src");
  start({root_});
  const QSet<quint64> watched = watchedInodes();
  for (const char* skipped : {".git/objects", ".git/objects/ab", ".git/lfs", ".git/modules/sub/objects", "node_modules",
                              "node_modules/x", "build"})
    EXPECT_FALSE(watched.contains(inodeOf(QString::fromLatin1(skipped)))) << skipped;
  for (const char* entered : {"", ".git", ".git/refs", ".git/modules/sub", ".git/modules/sub/refs", ".git/refs/heads/objects", "src"})
    EXPECT_TRUE(watched.contains(inodeOf(QString::fromLatin1(entered)))) << entered;

  sh("printf i > node_modules/x/i.js && printf o > .git/objects/ab/o");
  settle();
  EXPECT_EQ(changed(), QSet<QString>{});
}

TEST_F(ExplorerWatch, PointsOnceAtTheExistingFoldersAndStopsWhenNoneIsLeft) {
  sh("mkdir a b && printf f > file");
  start({at("b"), at("a"), at("b")});
  const int descriptor = watch_.descriptor();
  EXPECT_EQ(watch_.roots(), (QStringList{at("a"), at("b")}));
  watch_.watch({at("a"), at("b")});
  EXPECT_EQ(watch_.descriptor(), descriptor) << "the same set in another order keeps its watch";

  struct Case {
    const char* name;
    QStringList roots;
  };
  const Case idle[] = {{"only missing folders", {at("missing"), at("gone")}}, {"a file", {at("file")}}, {"nothing", {}}};
  for (const Case& c : idle) {
    watch_.watch({at("a")});
    ASSERT_TRUE(watch_.watching()) << c.name;
    watch_.watch(c.roots);
    EXPECT_FALSE(watch_.watching()) << c.name;
    EXPECT_EQ(watch_.descriptor(), -1) << c.name;
  }
}

TEST_F(ExplorerWatch, ADeletedRootLosesItsWatchesQuietly) {
  sh("mkdir -p tree/a/b");
  start({at("tree")});
  ASSERT_EQ(watchedInodes().size(), 3);
  sh("rm -rf tree");
  EXPECT_TRUE(testenv::waitUntil([&] { return watchedInodes().isEmpty(); }));
  EXPECT_TRUE(watch_.watching()) << "the roots stay as set until they change";
}

TEST_F(ExplorerWatch, BatchesCloseTogetherMakeOneDeliveryAndFarApartOneEach) {
  struct Case {
    const char* name;
    int gapMs;
    int deliveries;
  };
  const Case cases[] = {{"0.2 s apart", 200, 1}, {"0.5 s apart", 500, 2}};
  for (const Case& c : cases) {
    deliveries_.clear();
    QElapsedTimer clock;
    qint64 secondAt = -1;
    clock.start();
    watch_.enqueue({QStringLiteral("/one")});
    QTimer::singleShot(c.gapMs, &watch_, [&] {
      secondAt = clock.elapsed();
      watch_.enqueue({QStringLiteral("/two")});
    });
    ASSERT_TRUE(testenv::waitUntil([&] { return delivered().contains(QStringLiteral("/two")); })) << c.name;
    // A loaded machine may run the second batch late; the count is only fixed when it came in time.
    const bool inTime = c.deliveries == 1 ? secondAt < ExplorerFileWatch::quietMs : true;
    if (inTime) {
      EXPECT_EQ(deliveries_.size(), c.deliveries) << c.name << " second batch at " << secondAt << " ms";
    }
    EXPECT_EQ(delivered(), (QSet<QString>{QStringLiteral("/one"), QStringLiteral("/two")})) << c.name;
  }
}

TEST_F(ExplorerWatch, StopDropsAWaitingDeliveryAndNoHandlerOnlyEmptiesPending) {
  watch_.enqueue({QStringLiteral("/lost")});
  watch_.stop();
  watch_.enqueue({QStringLiteral("/after")});
  ASSERT_TRUE(testenv::waitUntil([&] { return !deliveries_.isEmpty(); }));
  EXPECT_EQ(deliveries_, (QList<QSet<QString>>{{QStringLiteral("/after")}}));

  watch_.onRefresh = nullptr;
  watch_.enqueue({QStringLiteral("/nobody")});
  EXPECT_TRUE(testenv::waitUntil([&] { return watch_.pending().isEmpty(); }));
}

TEST_F(ExplorerWatch, AFolderTreeOverTheCapStopsAtItWithOneDiagnostic) {
  // 20,000 folders: 200 of 100 each.
  sh("for i in $(seq 1 200); do mkdir -p d$i && (cd d$i && seq 1 99 | xargs mkdir); done");
  const qsizetype before = testenv::readFile(DebugLog::logFile()).count("file_activity_watch_limit");
  start({root_});
  EXPECT_EQ(watchedInodes().size(), ExplorerFileWatch::maxDirectories);
  const QByteArray log = testenv::readFile(DebugLog::logFile());
  EXPECT_EQ(log.count("file_activity_watch_limit") - before, 1);
}
