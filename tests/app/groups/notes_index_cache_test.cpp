// The notes-index memo: a read is answered from memory only while the file keeps the identity it
// had, and never for a file changed just before it was looked at.
#include <QFile>
#include <QThread>
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>

#include "group_test_support.h"
#include "groups/notes_index_cache.h"
#include "kit/atomic_file_writer.h"

namespace {

QByteArray indexText(qsizetype chars) {
  ScratchpadIndex index;
  index.updatedAt = QDateTime::fromSecsSinceEpoch(1767225600, Qt::UTC);
  index.notes.push_back({QStringLiteral("n-1"), QStringLiteral("s1"), QStringLiteral("api"), QStringLiteral("/w"),
                         chars, QDateTime::fromSecsSinceEpoch(1767225600, Qt::UTC), {QStringLiteral("Plan")}, true});
  return index.encoded();
}

void outlastTheRacyWindow() { QThread::msleep(2 * NotesIndexCache::racyWindowNs / 1'000'000); }

qsizetype charsOf(const std::optional<ScratchpadIndex>& index) { return index ? index->notes.at(0).chars : -1; }

TEST(NotesIndexCacheTest, AnswersFromMemoryOnlyWhileTheFileKeepsItsIdentity) {
  const QString folder = grouptest::freshRoot(QStringLiteral("notes-cache"));
  ASSERT_TRUE(QDir().mkpath(folder));
  const QString path = folder + QStringLiteral("/notes-index.json");
  NotesIndexCache cache;

  ASSERT_TRUE(testenv::writeFile(path, indexText(10)));
  EXPECT_EQ(charsOf(cache.read(path)), 10);
  EXPECT_EQ(cache.size(), 0) << "a file changed a moment ago is not remembered";
  outlastTheRacyWindow();
  EXPECT_EQ(charsOf(cache.read(path)), 10);
  EXPECT_EQ(cache.size(), 1);
  EXPECT_EQ(charsOf(cache.read(path)), 10);

  // Rewritten in place with as many bytes and its modification time put back: the change time
  // still tells.
  const QByteArray native = QFile::encodeName(path);
  struct stat before {};
  ASSERT_EQ(::stat(native.constData(), &before), 0);
  {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_EQ(file.write(indexText(11)), indexText(10).size());
  }
  const timespec times[2] = {before.st_atim, before.st_mtim};
  ASSERT_EQ(::utimensat(AT_FDCWD, native.constData(), times, 0), 0);
  struct stat after {};
  ASSERT_EQ(::stat(native.constData(), &after), 0);
  ASSERT_EQ(after.st_ino, before.st_ino);
  ASSERT_EQ(after.st_size, before.st_size);
  ASSERT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
  ASSERT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
  EXPECT_EQ(charsOf(cache.read(path)), 11);

  // Replaced by rename, then made undecodable, then removed.
  ASSERT_TRUE(AtomicFileWriter::write(path, indexText(12)));
  EXPECT_EQ(charsOf(cache.read(path)), 12);
  ASSERT_TRUE(testenv::writeFile(path, "{not json"));
  outlastTheRacyWindow();
  EXPECT_FALSE(cache.read(path));
  EXPECT_EQ(cache.size(), 1) << "an undecodable file is remembered as such";
  EXPECT_FALSE(cache.read(path));
  ASSERT_TRUE(QFile::remove(path));
  EXPECT_FALSE(cache.read(path));
  EXPECT_EQ(cache.size(), 0);

  // Something that is not a regular file is never opened (a pipe would block the tick).
  ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
  EXPECT_FALSE(cache.read(path));
  ASSERT_TRUE(QFile::remove(path));

  ASSERT_TRUE(testenv::writeFile(path, indexText(13)));
  outlastTheRacyWindow();
  EXPECT_EQ(charsOf(cache.read(path)), 13);
  cache.keepOnly({path});
  EXPECT_EQ(cache.size(), 1);
  cache.keepOnly({});
  EXPECT_EQ(cache.size(), 0);
}

}  // namespace
