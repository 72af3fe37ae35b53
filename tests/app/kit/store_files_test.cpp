#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <sys/stat.h>

#include "kit/atomic_file_writer.h"
#include "kit/corrupt_store.h"
#include "kit/json_lines_writer.h"
#include "support/test_env.h"

namespace {

mode_t modeOf(const QString& path) {
  struct stat st{};
  ::stat(QFile::encodeName(path).constData(), &st);
  return st.st_mode & 0777;
}

TEST(AtomicFileWriterTest, ReplacesWholeFileWithModeAndLeavesNoTemporary) {
  const QString path = testenv::home() + "/deep/folder/store.json";
  ASSERT_TRUE(AtomicFileWriter::write(path, "first"));
  EXPECT_EQ(modeOf(path), 0600u);
  EXPECT_EQ(modeOf(testenv::home() + "/deep"), 0700u);
  ASSERT_TRUE(AtomicFileWriter::write(path, "second, longer"));
  EXPECT_EQ(testenv::readFile(path), "second, longer");
  EXPECT_EQ(QDir(testenv::home() + "/deep/folder").entryList(QDir::Files | QDir::Hidden).size(), 1);

  ::chmod(QFile::encodeName(path).constData(), 0644);
  AtomicFileWriter::Options keep;
  keep.keepExistingMode = true;
  ASSERT_TRUE(AtomicFileWriter::write(path, "third", keep));
  EXPECT_EQ(modeOf(path), 0644u);
}

TEST(AtomicFileWriterTest, FailureLeavesTargetUntouchedAndNoTemporary) {
  // A target that cannot be replaced (a non-empty folder) fails after the temporary was written.
  const QString target = testenv::home() + "/busy";
  QDir().mkpath(target + "/inside");
  QString error;
  EXPECT_FALSE(AtomicFileWriter::write(target, "lost", &error));
  EXPECT_FALSE(error.isEmpty());
  EXPECT_TRUE(QFileInfo(target + "/inside").isDir());
  EXPECT_TRUE(QDir(testenv::home()).entryList({".busy.tmp-*"}, QDir::Files | QDir::Hidden).isEmpty());
  // A parent that is a file cannot hold the store.
  QFile blocker(testenv::home() + "/blocker");
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  EXPECT_FALSE(AtomicFileWriter::write(testenv::home() + "/blocker/s.json", "x", &error));
}

TEST(JsonLinesWriterTest, AppendsAndRepairsMissingFinalLineFeed) {
  const QString path = testenv::home() + "/logs/events.jsonl";
  ASSERT_TRUE(JsonLinesWriter::append(path, QByteArray(R"({"a":1})")));
  {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::Append));
    file.write(R"({"cut":)");  // a writer that died mid-line
  }
  ASSERT_TRUE(JsonLinesWriter::append(path, QJsonObject{{"b", 2}}));
  EXPECT_EQ(testenv::readFile(path), "{\"a\":1}\n{\"cut\":\n{\"b\":2}\n");
}

TEST(CorruptStoreTest, MoveAndCopyAsideNeverOverwriteAndNotifyOnce) {
  const QString store = testenv::home() + "/cockpit.json";
  auto writeStore = [&](const QByteArray& bytes) {
    QFile file(store);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
  };
  writeStore("[not an object");
  const QString copied = CorruptStore::copyAside(store);
  ASSERT_FALSE(copied.isEmpty());
  EXPECT_TRUE(QFile::exists(store));
  EXPECT_EQ(testenv::readFile(copied), "[not an object");
  EXPECT_TRUE(QRegularExpression(R"(/cockpit\.\d{8}T\d{6}(-\d+)?\.corrupt\.json$)").match(copied).hasMatch())
      << copied.toStdString();
  const QString moved = CorruptStore::moveAside(store);
  ASSERT_FALSE(moved.isEmpty());
  EXPECT_NE(moved, copied);
  EXPECT_FALSE(QFile::exists(store));
  EXPECT_EQ(testenv::readFile(moved), "[not an object");

  int calls = 0;
  CorruptStore::setNotifier([&](const QString&, const QString&) { ++calls; });
  CorruptStore::notifyOnce(store, moved);
  CorruptStore::notifyOnce(store, moved);
  CorruptStore::notifyOnce(testenv::home() + "/other.json", moved);
  EXPECT_EQ(calls, 2);
  CorruptStore::setNotifier({});
}

}  // namespace
