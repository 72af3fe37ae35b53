#include "groups/work_group_store.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QThread>
#include <gtest/gtest.h>

#include "group_test_support.h"
#include "groups/group_doc.h"
#include "groups/group_palette.h"
#include "kit/corrupt_store.h"

using grouptest::live;

namespace {

class WorkGroupStoreTest : public ::testing::Test {
 protected:
  QString root_ = grouptest::freshRoot(QString::fromUtf8(::testing::UnitTest::GetInstance()->current_test_info()->name()));
  grouptest::TestClock clock_;
  QString index() const { return root_ + QStringLiteral("/index.json"); }
  QJsonArray stored() const { return QJsonDocument::fromJson(testenv::readFile(index())).array(); }
  QStringList asideCopies() const {
    return QDir(root_).entryList({QStringLiteral("index.*.corrupt.json")}, QDir::Files);
  }
};

TEST_F(WorkGroupStoreTest, CreateSeedsTheFolderAndRecordsTheTeam) {
  WorkGroupStore store(root_, clock_.function());
  const WorkGroup g = store.create(QStringLiteral("Équipe Ünïcode"),
                                   {live("s1", "/src/api", QStringLiteral("ana")), live("s2", "/src/api")});
  EXPECT_EQ(g.id, QStringLiteral("equipe-unicode"));
  EXPECT_EQ(g.colorHex, QStringLiteral("D9A441"));
  EXPECT_EQ(g.workspaces, QStringList({"/src/api"}));
  ASSERT_TRUE(g.roster);
  EXPECT_EQ(g.roster->size(), 2u);
  EXPECT_EQ(g.roster->at("s1").name, QStringLiteral("ana"));
  EXPECT_EQ(g.roster->at("s2").name, QStringLiteral("api"));
  for (GroupDoc doc : GroupDocs::all)
    EXPECT_EQ(testenv::readFile(root_ + QStringLiteral("/equipe-unicode/") + GroupDocs::fileName(doc)),
              GroupDocs::seedText(doc).toUtf8());
  EXPECT_TRUE(testenv::readFile(root_ + QStringLiteral("/equipe-unicode/EVENTS.md"))
                  .contains("\xE2\x80\x94 if it is here, it happened. To record a DECISION, use `decisions`.\n"));

  // The same sessions in another order: the same group, nothing written.
  const QDateTime before = grouptest::modified(index());
  QThread::msleep(20);
  EXPECT_EQ(store.create(QStringLiteral("Other"), {live("s2", "/src/api"), live("s1", "/src/api")}).id, g.id);
  EXPECT_EQ(store.groups().size(), 1);
  EXPECT_EQ(grouptest::modified(index()), before);

  WorkGroupStore reloaded(root_, clock_.function());
  EXPECT_EQ(reloaded.groups(), store.groups());
}

TEST_F(WorkGroupStoreTest, SlugFoldsCutsAndNeverReusesATakenId) {
  const struct {
    const char* name;
    const char* id;
  } cases[] = {{"Équipe Ünïcode", "equipe-unicode"}, {"   ", "grupo"},      {"!?!", "grupo"},
               {"Front/Back  end", "front-back-end"}, {"Straße", "stra-e"}, {"API", "api"}};
  for (const auto& c : cases) EXPECT_EQ(WorkGroupStore::slug(QString::fromUtf8(c.name), {}), QString::fromUtf8(c.id)) << c.name;
  EXPECT_EQ(WorkGroupStore::slug(QString(60, u'a'), {}), QString(40, u'a'));
  EXPECT_EQ(WorkGroupStore::slug(QStringLiteral("API"), {"api"}), QStringLiteral("api-2"));
  QSet<QString> taken{"api"};
  for (int n = 2; n <= 99; ++n) taken.insert(QStringLiteral("api-%1").arg(n));
  for (int round = 0; round < 50; ++round) {
    const QString id = WorkGroupStore::slug(QStringLiteral("api"), taken);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^api-[0-9A-F]{4}$")).match(id).hasMatch()) << id.toStdString();
    EXPECT_FALSE(taken.contains(id));
    taken.insert(id);
  }
}

TEST_F(WorkGroupStoreTest, ColoursComeFromThePaletteAndRetiredOnesAreMigratedOnce) {
  QSet<QString> all(GroupPalette::swatches().begin(), GroupPalette::swatches().end());
  EXPECT_EQ(WorkGroupStore::nextColor(all), QStringLiteral("D9A441"));
  EXPECT_EQ(WorkGroupStore::nextColor({"D9A441"}), QStringLiteral("8FA65A"));

  ASSERT_TRUE(testenv::writeFile(index(), R"([
    {"id":"a","name":"A","colorHex":"D9A441","sessionIds":[],"workspaces":[],"createdAt":"2026-01-01T00:00:00Z"},
    {"id":"b","name":"B","colorHex":"E08C6B","sessionIds":[],"workspaces":[],"createdAt":"2026-01-01T00:00:00Z"}])"));
  WorkGroupStore store(root_, clock_.function());
  EXPECT_EQ(store.groups()[1].colorHex, QStringLiteral("8FA65A"));
  EXPECT_EQ(stored()[1].toObject()["colorHex"].toString(), QStringLiteral("8FA65A"));
  const QDateTime saved = grouptest::modified(index());
  QThread::msleep(20);
  WorkGroupStore again(root_, clock_.function());
  EXPECT_EQ(grouptest::modified(index()), saved) << "nothing left to migrate, nothing written";
}

TEST_F(WorkGroupStoreTest, StartRepairsDuplicatesAndKeepsOptionalMembersAbsent) {
  ASSERT_TRUE(testenv::writeFile(index(), R"([
    {"id":"a","name":"A","sessionIds":["s1"],"workspaces":["/w"],"createdAt":"2026-01-01T00:00:00Z"},
    {"id":"b","name":"B","sessionIds":["s1","s2"],"workspaces":["/w"],"createdAt":"2026-01-01T00:00:00Z",
     "roster":{"s1":{"cwd":"/w","name":"x","lastSeen":"2026-01-01T00:00:00Z"}}}])"));
  WorkGroupStore store(root_, clock_.function());
  EXPECT_EQ(store.groups()[0].sessionIds, QStringList({"s1"}));
  EXPECT_EQ(store.groups()[1].sessionIds, QStringList({"s2"}));
  EXPECT_TRUE(store.groups()[1].roster->empty());
  const QJsonObject first = stored()[0].toObject();
  for (const char* key : {"colorHex", "roster", "vaultIds"}) EXPECT_FALSE(first.contains(QLatin1String(key))) << key;

  store.setVaultIds({}, QStringLiteral("a"));
  EXPECT_FALSE(stored()[0].toObject().contains("vaultIds"));
  store.setVaultIds({"v1"}, QStringLiteral("a"));
  EXPECT_EQ(stored()[0].toObject()["vaultIds"].toArray().size(), 1);
}

TEST_F(WorkGroupStoreTest, AnUndecodableIndexIsMovedAsideOnceAndTheStoreStartsEmpty) {
  const QByteArray bad[] = {
      R"({"id":"a"})",
      R"([{"id":"a","name":"A","workspaces":[],"createdAt":"2026-01-01T00:00:00Z"}])",
      R"([{"id":"a","name":"A","sessionIds":[],"workspaces":[],"createdAt":"2026-01-01T00:00:53.5Z"}])",
      R"([{"id":"a","name":"A","sessionIds":[],"workspaces":[],"createdAt":"2026-01-01T00:00:00Z"})",
      "null",
      "[\xff\xfe]",
  };
  int told = 0;
  CorruptStore::setNotifier([&](const QString&, const QString&) { ++told; });
  for (const QByteArray& bytes : bad) {
    SCOPED_TRACE(bytes.toStdString());
    QDir(root_).removeRecursively();
    ASSERT_TRUE(testenv::writeFile(index(), bytes));
    WorkGroupStore store(root_, clock_.function());
    EXPECT_TRUE(store.groups().isEmpty());
    ASSERT_EQ(asideCopies().size(), 1);
    const QString aside = root_ + u'/' + asideCopies().first();
    EXPECT_EQ(testenv::readFile(aside), bytes);
    store.create(QStringLiteral("New"), {});
    store.rename(QStringLiteral("new"), QStringLiteral("Newer"));
    EXPECT_EQ(testenv::readFile(aside), bytes) << "later saves leave the copy";
    EXPECT_EQ(stored().size(), 1);
  }
  EXPECT_EQ(told, 1) << "the user is told once per file";
  CorruptStore::setNotifier({});
}

TEST_F(WorkGroupStoreTest, DeleteKeepsTheFolderAndAGroupOfTheSameNameFindsItAgain) {
  WorkGroupStore store(root_, clock_.function());
  const WorkGroup g = store.create(QStringLiteral("Backend"), {});
  const QString decisions = root_ + QStringLiteral("/backend/DECISIONS.md");
  ASSERT_TRUE(testenv::writeFile(decisions, "edited"));
  store.remove(g.id);
  EXPECT_TRUE(store.groups().isEmpty());
  EXPECT_EQ(store.create(QStringLiteral("Backend"), {}).id, QStringLiteral("backend"));
  EXPECT_EQ(testenv::readFile(decisions), QByteArray("edited"));
  EXPECT_EQ(store.create(QStringLiteral("Backend"), {}).id, QStringLiteral("backend-2")) << "no sessions: always new";
  store.rename(QStringLiteral("backend"), QStringLiteral("Renamed"));
  EXPECT_EQ(store.groups()[0].id, QStringLiteral("backend"));
}

TEST_F(WorkGroupStoreTest, CreatingTakesASessionOutOfItsEarlierGroup) {
  WorkGroupStore store(root_, clock_.function());
  store.create(QStringLiteral("A"), {live("s1", "/w1"), live("s2", "/w2"), live("s3", "/w2")});
  store.create(QStringLiteral("B"), {live("s1", "/w1"), live("s2", "/w2")});
  const WorkGroup a = store.groups()[0];
  EXPECT_EQ(a.sessionIds, QStringList({"s3"}));
  EXPECT_EQ(a.workspaces, QStringList({"/w2"})) << "/w2 is still recorded for s3";
  EXPECT_EQ(a.roster->count("s1"), 0u);
  EXPECT_EQ(store.group(QStringLiteral("s1"))->id, QStringLiteral("b"));
}

TEST_F(WorkGroupStoreTest, IdsThatNameNoFolderTouchNothingOutsideTheRoot) {
  ASSERT_TRUE(testenv::writeFile(index(), R"([
    {"id":"../x","name":"X","sessionIds":[],"workspaces":[],"createdAt":"2026-01-01T00:00:00Z"},
    {"id":"..","name":"Y","sessionIds":[],"workspaces":[],"createdAt":"2026-01-01T00:00:00Z"}])"));
  WorkGroupStore store(root_, clock_.function());
  ASSERT_EQ(store.groups().size(), 2);
  for (const WorkGroup& g : store.groups()) {
    EXPECT_FALSE(store.write(GroupDoc::decisions, g, QStringLiteral("t"), QStringLiteral("a")));
    EXPECT_FALSE(store.write(GroupDoc::board, g, QStringLiteral("t"), QStringLiteral("a")));
    EXPECT_FALSE(store.recordEvent(QStringLiteral("t"), g));
    EXPECT_TRUE(store.read(GroupDoc::decisions, g).isEmpty());
    EXPECT_FALSE(store.writeNotesIndex(ScratchpadIndex{}, g.id));
  }
  EXPECT_FALSE(QFileInfo::exists(QFileInfo(root_).path() + QStringLiteral("/x")));
  EXPECT_FALSE(QFileInfo::exists(QFileInfo(root_).path() + QStringLiteral("/DECISIONS.md")));
}

}  // namespace

// Two stores over one index (the app's, which follows other writers, and a tool's): each change
// starts from the index the other wrote, so no group is lost, and the app's store takes in the
// tool's changes as they land.
TEST_F(WorkGroupStoreTest, TwoStoresChangingInTurnKeepEachOthersGroups) {
  WorkGroupStore app(root_, clock_.function());
  WorkGroupStore tool(root_, clock_.function());
  app.followOtherWriters();
  QSignalSpy changed(&app, &WorkGroupStore::groupsChanged);
  const WorkGroup alpha = app.create(QStringLiteral("Alpha"), {live("s1", "/src/a")});
  const WorkGroup beta = tool.create(QStringLiteral("Beta"), {live("s2", "/src/b")});
  EXPECT_NE(beta.colorHex, alpha.colorHex);  // the tool saw Alpha's colour taken
  EXPECT_TRUE(testenv::waitUntil([&] { return app.groupWithId(beta.id).has_value(); }))
      << "the app's store takes in the tool's group without a change of its own";
  app.rename(beta.id, QStringLiteral("Beta Renamed"));
  tool.setColor(QStringLiteral("123456"), alpha.id);
  EXPECT_TRUE(app.claim("s3", "/src/a", QStringLiteral("third"), alpha.id, {"s1"}));
  tool.move("s2", "/src/b", std::nullopt, alpha.id);

  WorkGroupStore fresh(root_, clock_.function());
  ASSERT_EQ(fresh.groups().size(), 2);
  EXPECT_EQ(fresh.groupWithId(beta.id)->name, QStringLiteral("Beta Renamed"));
  EXPECT_EQ(fresh.groupWithId(alpha.id)->colorHex, QStringLiteral("123456"));
  EXPECT_EQ(fresh.groupWithId(alpha.id)->sessionIds, QStringList({"s1", "s3", "s2"}));
  EXPECT_EQ(fresh.groups(), tool.groups());
  EXPECT_EQ(stored().size(), 2);
  EXPECT_GE(changed.count(), 3);
}
