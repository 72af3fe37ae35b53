#include "notes/scratchpad_indexer.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QThread>
#include <QTimeZone>
#include <gtest/gtest.h>

#include "groups/work_group_store.h"
#include "support/test_env.h"

namespace {

using ScratchpadIndexer::Binding;
using ScratchpadIndexer::Group;

QDateTime at(qint64 seconds, int msec = 0) {
  return QDateTime::fromMSecsSinceEpoch(seconds * 1000 + msec, QTimeZone::utc());
}

Binding binding(const char* session, const char* note, const char* name, QDateTime updated = at(1700000000)) {
  return {session, note, name, QStringLiteral("/w/") + name, 42, updated, {QStringLiteral("Plan")}};
}

QStringList notesOf(const ScratchpadIndex& index) {
  QStringList out;
  for (const auto& e : index.notes) out << e.noteId + (e.live ? "" : " (carried)");
  return out;
}

TEST(ScratchpadIndexerTest, MembersBindingsAndOrder) {
  const std::vector<Binding> bindings = {
      binding("s1", "n-00000001", "api"),
      binding("s2", "n-00000002", "B"),
      binding("s1", "n-0000000f", "second card on s1"),  // the first card on a session wins
      binding("s3", "n-00000003", "roster only"),
      binding("s4", "n-00000005", "api"),  // the same name: ordered by note id
      binding("s9", "n-00000009", "in no group"),
  };
  const std::vector<Group> groups = {
      {"g1", {"s1", "s2", "s4", "s-gone"}, {"s3", "s1"}},
      {"empty", {"s-none"}, {}},
  };
  const auto built = ScratchpadIndexer::index(groups, bindings, {}, at(1700000100));
  ASSERT_EQ(built.size(), 1u) << "a group without entries and without a stored index gets none";
  const ScratchpadIndex& g1 = built.at("g1");
  EXPECT_EQ(g1.version, 1);
  EXPECT_EQ(g1.updatedAt, at(1700000100));
  // Code-point order: "B" before "a" before "r".
  EXPECT_EQ(notesOf(g1), QStringList({"n-00000002", "n-00000001", "n-00000005", "n-00000003"}));
  EXPECT_EQ(g1.notes[1].sessionId, QStringLiteral("s1"));
  EXPECT_EQ(g1.notes[1].cwd, QStringLiteral("/w/api"));
  EXPECT_EQ(g1.notes[1].headings, QStringList({"Plan"}));
  EXPECT_EQ(g1.notes[1].chars, 42);
}

TEST(ScratchpadIndexerTest, ClosedCardsCarryOverAndLeaversGo) {
  ScratchpadIndex stored;
  stored.updatedAt = at(1600000000);
  stored.notes = {{"n-0000000a", "s-closed", "closed card", "/w", 7, at(1600000000), {"Old"}, true},
                  {"n-0000000b", "s-left", "left the group", "/w", 8, at(1600000000), {}, true}};
  const std::map<QString, ScratchpadIndex> previous = {{"g1", stored}, {"g2", stored}};
  const std::vector<Group> groups = {{"g1", {"s-closed", "s-live"}, {}}, {"g2", {"s-new"}, {}}, {"g3", {"s-closed"}, {}}};
  const auto built = ScratchpadIndexer::index(groups, {binding("s-live", "n-00000001", "live")}, previous, at(1700000000));

  const ScratchpadIndex& g1 = built.at("g1");
  EXPECT_EQ(notesOf(g1), QStringList({"n-0000000a (carried)", "n-00000001"}));
  ScratchpadIndex::Entry carried = stored.notes[0];
  carried.live = false;
  EXPECT_EQ(g1.notes[0], carried) << "carried over as stored, only not live";
  // Its only member left: an empty list, so that the leaver is no longer served to the group.
  EXPECT_TRUE(built.at("g2").notes.empty());
  EXPECT_EQ(built.count("g3"), 0u) << "nothing stored for g3 to carry";
}

TEST(ScratchpadIndexTest, SameContentIgnoresTheIndexTimeAndFractionsOfASecond) {
  ScratchpadIndex a;
  a.updatedAt = at(1);
  a.notes = {{"n-00000001", "s", "name", "/w", 3, at(100, 0), {"H"}, true}};
  ScratchpadIndex b = a;
  b.updatedAt = at(999);
  b.notes[0].updatedAt = at(100, 750);
  EXPECT_TRUE(a.sameContent(b));
  EXPECT_FALSE(a.sameContent(std::nullopt));
  const auto differs = [&](auto change) {
    ScratchpadIndex c = a;
    change(c);
    return !a.sameContent(c);
  };
  EXPECT_TRUE(differs([](ScratchpadIndex& c) { c.version = 2; }));
  EXPECT_TRUE(differs([](ScratchpadIndex& c) { c.notes[0].updatedAt = at(101); }));
  EXPECT_TRUE(differs([](ScratchpadIndex& c) { c.notes[0].live = false; }));
  EXPECT_TRUE(differs([](ScratchpadIndex& c) { c.notes[0].headings.clear(); }));
  EXPECT_TRUE(differs([](ScratchpadIndex& c) { c.notes.push_back(c.notes[0]); }));
}

TEST(ScratchpadIndexTest, DecodesOnlyTheWholeStrictForm) {
  ScratchpadIndex index;
  index.updatedAt = at(1700000000);
  index.notes = {{"n-00000001", "s", "name", "/w", 3, at(1700000000), {"H"}, false}};
  const QByteArray good = index.encoded();
  ASSERT_TRUE(ScratchpadIndex::decode(good));
  EXPECT_TRUE(ScratchpadIndex::decode(good)->sameContent(index));
  EXPECT_EQ(ScratchpadIndex::decode(good)->updatedAt, index.updatedAt);

  QJsonObject o = QJsonDocument::fromJson(good).object();
  const auto withEntry = [&](const char* key, const QJsonValue& value) {
    QJsonObject copy = o;
    QJsonArray notes = copy["notes"].toArray();
    QJsonObject entry = notes[0].toObject();
    if (value.isUndefined()) entry.remove(QLatin1String(key));
    else entry[QLatin1String(key)] = value;
    notes[0] = entry;
    copy["notes"] = notes;
    return QJsonDocument(copy).toJson();
  };
  const std::vector<std::pair<const char*, QByteArray>> bad = {
      {"truncated", good.left(good.size() - 5)},
      {"null", "null"},
      {"an array", "[]"},
      {"no version", QJsonDocument(QJsonObject{{"updatedAt", o["updatedAt"]}, {"notes", o["notes"]}}).toJson()},
      {"fraction at the top", QJsonDocument(QJsonObject{{"version", 1}, {"updatedAt", "2023-11-14T22:13:20.5Z"},
                                                        {"notes", o["notes"]}}).toJson()},
      {"fraction in an entry", withEntry("updatedAt", "2023-11-14T22:13:20.123Z")},
      {"live as text", withEntry("live", "true")},
      {"no headings", withEntry("headings", QJsonValue(QJsonValue::Undefined))},
      {"fractional count", withEntry("chars", 2.5)},
  };
  for (const auto& [name, bytes] : bad) EXPECT_FALSE(ScratchpadIndex::decode(bytes)) << name;
}

// The group store over the default root, for its notes-index files.
WorkGroupStore& notesStore() {
  static WorkGroupStore store(WorkGroupStore::defaultRoot());
  return store;
}
QString notesIndexPath(const QString& id) { return WorkGroupStore::defaultRoot() + u'/' + id + QStringLiteral("/notes-index.json"); }
std::map<QString, ScratchpadIndex> storedIndexes(const QStringList& ids) {
  std::map<QString, ScratchpadIndex> out;
  for (const QString& id : ids)
    if (auto index = notesStore().readNotesIndex(id)) out.emplace(id, std::move(*index));
  return out;
}

// Passes as the session-query server runs them, over real group folders.
class GroupNotesIndexPassTest : public ::testing::Test {
 protected:
  void SetUp() override { QDir(WorkGroupStore::defaultRoot()).removeRecursively(); }
  static QString folder(const QString& id) { return WorkGroupStore::defaultRoot() + u'/' + id; }
  static QStringList pass(const std::vector<Group>& groups, const std::vector<Binding>& bindings, qint64 now) {
    QStringList ids;
    for (const Group& g : groups) ids << g.id;
    QStringList written;
    for (const auto& [id, index] : ScratchpadIndexer::index(groups, bindings, storedIndexes(ids), at(now)))
      if (notesStore().writeNotesIndex(index, id)) written << id;
    return written;
  }
  static QDateTime modified(const QString& id) { return QFileInfo(notesIndexPath(id)).lastModified(); }
};

TEST_F(GroupNotesIndexPassTest, WritesOnlyWhatChanged) {
  ASSERT_TRUE(QDir().mkpath(folder("g1")));
  const std::vector<Group> groups = {{"g1", {"s1"}, {}}, {"no-folder", {"s1"}, {}}};
  EXPECT_EQ(pass(groups, {binding("s1", "n-00000001", "api", at(1700000000))}, 1700000010), QStringList({"g1"}));
  const QJsonObject file = QJsonDocument::fromJson(testenv::readFile(notesIndexPath("g1"))).object();
  EXPECT_EQ(file["version"].toInt(), 1);
  EXPECT_EQ(file["updatedAt"].toString(), QStringLiteral("2023-11-14T22:13:30Z"));
  EXPECT_TRUE(file["notes"][0]["live"].toBool());
  EXPECT_EQ(file["notes"][0]["updatedAt"].toString(), QStringLiteral("2023-11-14T22:13:20Z"));
  EXPECT_FALSE(QFileInfo::exists(folder("no-folder"))) << "a missing folder is not made";

  const QDateTime first = modified("g1");
  QThread::msleep(30);
  EXPECT_TRUE(pass(groups, {binding("s1", "n-00000001", "api", at(1700000000))}, 1700000013).isEmpty());
  // A note written during this run carries milliseconds; the file holds whole seconds.
  EXPECT_TRUE(pass(groups, {binding("s1", "n-00000001", "api", at(1700000000, 640))}, 1700000016).isEmpty());
  EXPECT_EQ(modified("g1"), first);

  EXPECT_EQ(pass(groups, {binding("s1", "n-00000001", "api", at(1700000050))}, 1700000019), QStringList({"g1"}));
}

TEST_F(GroupNotesIndexPassTest, CarriesClosedCardsEmptiesLeaversAndReplacesBadFiles) {
  ASSERT_TRUE(QDir().mkpath(folder("g1")));
  EXPECT_EQ(pass({{"g1", {"s1", "s2"}, {}}}, {binding("s1", "n-00000001", "a"), binding("s2", "n-00000002", "b")}, 1700000000),
            QStringList({"g1"}));
  // s2's card closed: its entry stays, not live.
  EXPECT_EQ(pass({{"g1", {"s1", "s2"}, {}}}, {binding("s1", "n-00000001", "a")}, 1700000003), QStringList({"g1"}));
  auto stored = notesStore().readNotesIndex("g1");
  ASSERT_TRUE(stored);
  EXPECT_EQ(notesOf(*stored), QStringList({"n-00000001", "n-00000002 (carried)"}));
  // Both leave: the group keeps a file, with no notes in it.
  EXPECT_EQ(pass({{"g1", {}, {}}}, {binding("s1", "n-00000001", "a")}, 1700000006), QStringList({"g1"}));
  const QJsonObject file = QJsonDocument::fromJson(testenv::readFile(notesIndexPath("g1"))).object();
  EXPECT_TRUE(file["notes"].isArray());
  EXPECT_TRUE(file["notes"].toArray().isEmpty());

  // A file that does not decode carries nothing over and is replaced.
  ASSERT_TRUE(testenv::writeFile(notesIndexPath("g1"), "{\"version\": 1, \"notes\": ["));
  EXPECT_EQ(pass({{"g1", {"s1"}, {}}}, {binding("s1", "n-00000001", "a")}, 1700000009), QStringList({"g1"}));
  EXPECT_TRUE(notesStore().readNotesIndex("g1"));
}

TEST(GroupNotesIndexStoreTest, GroupIdsThatNameNoFolderAreLeftAlone) {
  for (const char* id : {"", ".", "..", "a/b", "../notes"}) {
    SCOPED_TRACE(id);
    EXPECT_FALSE(!groupFolder(WorkGroupStore::defaultRoot(), QString::fromUtf8(id)).isEmpty());
    EXPECT_FALSE(notesStore().writeNotesIndex(ScratchpadIndex{}, QString::fromUtf8(id)));
    EXPECT_FALSE(notesStore().readNotesIndex(QString::fromUtf8(id)));
  }
  EXPECT_TRUE(!groupFolder(WorkGroupStore::defaultRoot(), QStringLiteral("backend")).isEmpty());
}

}  // namespace
