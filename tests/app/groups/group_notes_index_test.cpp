#include <QDir>
#include <QThread>
#include <QTimeZone>
#include <gtest/gtest.h>

#include "group_test_support.h"
#include "groups/work_group_store.h"

namespace {

ScratchpadIndex indexWith(int notes, qint64 updatedAt, int entryMs = 0) {
  ScratchpadIndex index;
  index.updatedAt = QDateTime::fromSecsSinceEpoch(updatedAt, Qt::UTC);
  for (int i = 0; i < notes; ++i)
    index.notes.push_back({QStringLiteral("n-%1").arg(i), QStringLiteral("s%1").arg(i), QStringLiteral("api"),
                           QStringLiteral("/w"), 12,
                           QDateTime::fromSecsSinceEpoch(1767225600, Qt::UTC).addMSecs(entryMs),
                           {QStringLiteral("Plan")}, true});
  return index;
}

TEST(GroupNotesIndexTest, WritesOnlyChangedContentIntoExistingFolders) {
  const QString root = grouptest::freshRoot(QStringLiteral("notes-index"));
  WorkGroupStore store(root);
  const WorkGroup g = store.create(QStringLiteral("Backend"), {});
  const QString file = root + QStringLiteral("/backend/notes-index.json");

  EXPECT_TRUE(store.writeNotesIndex(indexWith(1, 1767225600), g.id));
  const QDateTime first = grouptest::modified(file);
  QThread::msleep(20);
  EXPECT_FALSE(store.writeNotesIndex(indexWith(1, 1767225700), g.id)) << "only the index's own time differs";
  EXPECT_FALSE(store.writeNotesIndex(indexWith(1, 1767225700, 640), g.id)) << "entry dates differ below the second";
  EXPECT_EQ(grouptest::modified(file), first);
  EXPECT_TRUE(store.writeNotesIndex(indexWith(2, 1767225700), g.id));
  EXPECT_EQ(store.readNotesIndex(g.id)->notes.size(), 2u);

  ASSERT_TRUE(testenv::writeFile(file, "{not json"));
  EXPECT_FALSE(store.readNotesIndex(g.id));
  EXPECT_TRUE(store.writeNotesIndex(indexWith(2, 1767225700), g.id)) << "an undecodable file is replaced";

  EXPECT_FALSE(store.writeNotesIndex(indexWith(1, 1767225600), QStringLiteral("gone")));
  EXPECT_FALSE(QFileInfo::exists(root + QStringLiteral("/gone")));

  // A folder of an id no group has: read when asked, left out of the tick's list.
  ASSERT_TRUE(QDir().mkpath(root + QStringLiteral("/former")));
  ASSERT_TRUE(testenv::writeFile(root + QStringLiteral("/former/notes-index.json"), indexWith(1, 1767225600).encoded()));
  EXPECT_TRUE(store.readNotesIndex(QStringLiteral("former")));
  const auto all = store.allNotesIndexes();
  EXPECT_EQ(all.size(), 1u);
  EXPECT_EQ(all.count(QStringLiteral("backend")), 1u);
}

}  // namespace
