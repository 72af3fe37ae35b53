// The worktree ledger and its file, in the test's temporary HOME.
#include <gtest/gtest.h>

#include "qt_printers.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>

#include "git_fixture.h"
#include "worktrees/worktree_ledger.h"
#include "worktrees/worktree_origin.h"
#include "kit/corrupt_store.h"
#include "kit/paths.h"
#include "support/test_env.h"

namespace {

QJsonObject fileObject(const QString& path) { return QJsonDocument::fromJson(testenv::readFile(path)).object(); }

// A repository main root with two worktree folders in its worktree folder, and a symbolic link
// to the fixture's folder.
class LedgerTest : public testing::Test {
 protected:
  void SetUp() override {
    WorktreeLedger::setFileOverride(std::nullopt);
    QFile::remove(WorktreeLedger::file());
    QDir().mkpath(a1);
    QDir().mkpath(a2);
    QDir().mkpath(b1);
    QFile::remove(link);
    QFile::link(fixture.root(), link);
  }
  void TearDown() override { WorktreeLedger::setFileOverride(std::nullopt); }

  GitFixture fixture;
  QString rootA = fixture.path(QStringLiteral("a"));
  QString rootB = fixture.path(QStringLiteral("b"));
  QString a1 = fixture.path(QStringLiteral("a-worktrees/one"));
  QString a2 = fixture.path(QStringLiteral("a-worktrees/two"));
  QString b1 = fixture.path(QStringLiteral("b-worktrees/one"));
  QString link = testenv::home() + QStringLiteral("/link");  // -> the fixture's folder
  QString viaLink(const QString& path) const { return link + path.mid(fixture.root().size()); }
};

}  // namespace

TEST_F(LedgerTest, RecordWritesTheFileUnderTheResolvedPath) {
  WorktreeLedger ledger;
  const double before = WorktreeOrigin::referenceSeconds(QDateTime::currentDateTimeUtc());
  ledger.record(viaLink(a1), QStringLiteral("main"), QStringLiteral("feature/login"));
  const double after = WorktreeOrigin::referenceSeconds(QDateTime::currentDateTimeUtc());
  const QString file = testenv::home() + QStringLiteral("/.ambrel/worktrees.json");
  ASSERT_EQ(WorktreeLedger::file(), file);

  const QJsonObject root = fileObject(file);
  EXPECT_EQ(root.keys(), QStringList{QStringLiteral("origins")});
  const QJsonObject origins = root.value(QStringLiteral("origins")).toObject();
  ASSERT_EQ(origins.keys(), QStringList{a1});
  const QJsonObject entry = origins.value(a1).toObject();
  EXPECT_EQ(entry.keys(), (QStringList{QStringLiteral("base"), QStringLiteral("branch"), QStringLiteral("createdAt")}));
  EXPECT_EQ(entry.value(QStringLiteral("base")).toString(), QStringLiteral("main"));
  EXPECT_EQ(entry.value(QStringLiteral("branch")).toString(), QStringLiteral("feature/login"));
  // Stamped while it was recorded.
  EXPECT_GE(entry.value(QStringLiteral("createdAt")).toDouble(), before);
  EXPECT_LE(entry.value(QStringLiteral("createdAt")).toDouble(), after);
  EXPECT_FALSE(testenv::readFile(file).contains('\n'));  // compact
  EXPECT_EQ(QFileInfo(file).permissions() & (QFile::ReadOther | QFile::ReadGroup), 0);

  // Either spelling of the path finds it and forgets it.
  EXPECT_TRUE(ledger.origin(a1).has_value());
  EXPECT_TRUE(ledger.origin(viaLink(a1)).has_value());
  ledger.forget(a1);
  EXPECT_TRUE(ledger.origins().isEmpty());
  EXPECT_EQ(fileObject(file).value(QStringLiteral("origins")).toObject().size(), 0);
}

TEST_F(LedgerTest, FieldsSurviveAWriteAndARead_ALaterRecordReplaces) {
  const QString file = WorktreeLedger::file();
  testenv::writeFile(file, R"({"origins":{")" + a1.toUtf8() +
                               R"(":{"base":"main","branch":"x","createdAt":12.345678901,"forkedFrom":"session-1","extra":1}}})");
  {
    WorktreeLedger ledger;
    ASSERT_EQ(ledger.origins().size(), 1);
    EXPECT_EQ(*ledger.origin(a1), (WorktreeOrigin{"main", "x", 12.345678901, QStringLiteral("session-1")}));
    ledger.record(a2, QStringLiteral("main"), QStringLiteral("y"));
    ledger.record(a2, QStringLiteral("dev"), QStringLiteral("y2"));
  }
  WorktreeLedger reread;
  ASSERT_EQ(reread.origins().size(), 2);
  EXPECT_EQ(reread.origin(a1)->createdAt, 12.345678901);
  EXPECT_EQ(reread.origin(a1)->forkedFrom, QStringLiteral("session-1"));
  EXPECT_EQ(reread.origin(a2)->base, QStringLiteral("dev"));
  EXPECT_FALSE(reread.origin(a2)->forkedFrom.has_value());
  EXPECT_FALSE(testenv::readFile(file).contains("y\"") );  // the older record of a2 is gone
}

TEST_F(LedgerTest, ForgettingNothingTellsObserversAndWritesNothing) {
  WorktreeLedger ledger;
  QSignalSpy changed(&ledger, &WorktreeLedger::originsChanged);
  ledger.forget(a1);
  EXPECT_EQ(changed.count(), 1);
  EXPECT_FALSE(QFileInfo::exists(WorktreeLedger::file()));
}

TEST_F(LedgerTest, PruneDropsOnlyWhatAListingShowsGone) {
  WorktreeLedger ledger;
  ledger.record(a1, "main", "one");
  ledger.record(a2, "main", "two");
  ledger.record(b1, "main", "one");
  const QString file = WorktreeLedger::file();
  QSignalSpy changed(&ledger, &WorktreeLedger::originsChanged);

  // Every worktree of A listed, through the symbolic link: nothing changes, nothing is written.
  QFile::remove(file);
  ledger.prune({viaLink(rootA), viaLink(a1), viaLink(a2)}, {viaLink(rootA)});
  ledger.prune({}, {});  // a listing of no repository
  EXPECT_EQ(ledger.origins().size(), 3);
  EXPECT_EQ(changed.count(), 0);
  EXPECT_FALSE(QFileInfo::exists(file));

  // Still present on disk though not listed (recorded while the listing ran): kept.
  ledger.prune({rootA}, {rootA});
  EXPECT_EQ(ledger.origins().size(), 3);

  // A's second worktree removed outside the app: dropped on A's listing; B's entry survives.
  QDir(a2).removeRecursively();
  ledger.prune({rootA, a1}, {rootA});
  EXPECT_EQ(ledger.origins().keys(), (QStringList{a1, b1}));
  EXPECT_EQ(changed.count(), 1);
  EXPECT_EQ(fileObject(file).value(QStringLiteral("origins")).toObject().keys(), (QStringList{a1, b1}));
}

TEST_F(LedgerTest, APrunableWorktreeUnderASymlinkedParentKeepsItsOrigin) {
  WorktreeLedger ledger;
  ledger.record(a1, "main", "one");
  QDir(a1).removeRecursively();
  // git still lists it (prunable), by the path it was added under.
  ledger.prune({viaLink(rootA), viaLink(a1)}, {viaLink(rootA)});
  EXPECT_TRUE(ledger.origin(a1).has_value());
  ledger.prune({viaLink(rootA)}, {viaLink(rootA)});
  EXPECT_FALSE(ledger.origin(a1).has_value());
}

TEST_F(LedgerTest, AnUnreadableFileIsSetAsideOnce_AndTheNextRecordWritesAFreshOne) {
  int told = 0;
  QString toldAbout;
  CorruptStore::setNotifier([&](const QString& store, const QString&) {
    ++told;
    toldAbout = store;
  });
  const QByteArray contents[] = {
      R"({"origins":{"/x":{"base":"m")",
      R"({"origins":[]})",
      R"({"origins":{"/x":{"base":"m","branch":"b","createdAt":"x"}}})",
      "",
      R"({"origins":{"/x":{"base":"m","branch":"b","createdAt":1,"forkedFrom":7}}})",
      R"({})",
  };
  int index = 0;
  for (const QByteArray& content : contents) {
    SCOPED_TRACE(content.toStdString());
    const QString folder = testenv::home() + QStringLiteral("/case") + QString::number(index++);
    const QString file = folder + QStringLiteral("/worktrees.json");
    testenv::writeFile(file, content);
    WorktreeLedger::setFileOverride(file);
    const int toldBefore = told;
    WorktreeLedger ledger;
    EXPECT_TRUE(ledger.origins().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(file));
    const QStringList aside = QDir(folder).entryList({QStringLiteral("worktrees.*.corrupt.json")}, QDir::Files);
    ASSERT_EQ(aside.size(), 1);
    EXPECT_EQ(testenv::readFile(folder + QLatin1Char('/') + aside.first()), content);
    EXPECT_EQ(told, toldBefore + 1);
    EXPECT_EQ(toldAbout, file);
    // The same file unreadable again in this run: set aside again, the user not told twice.
    testenv::writeFile(file, content);
    WorktreeLedger again;
    EXPECT_EQ(told, toldBefore + 1);
    EXPECT_EQ(QDir(folder).entryList({QStringLiteral("worktrees.*.corrupt.json")}, QDir::Files).size(), 2);
    ledger.record(a1, "main", "one");
    EXPECT_EQ(fileObject(file).value(QStringLiteral("origins")).toObject().keys(), QStringList{a1});
  }
  CorruptStore::setNotifier({});
}

TEST_F(LedgerTest, AMissingFileIsAnEmptyLedgerSilently) {
  int told = 0;
  CorruptStore::setNotifier([&](const QString&, const QString&) { ++told; });
  testenv::writeFile(WorktreeLedger::file(), R"({"origins":{}})");
  WorktreeLedger empty;
  EXPECT_TRUE(empty.origins().isEmpty());
  QFile::remove(WorktreeLedger::file());
  WorktreeLedger missing;
  EXPECT_TRUE(missing.origins().isEmpty());
  EXPECT_EQ(told, 0);
  EXPECT_TRUE(QDir(Paths::stateDirectory()).entryList({QStringLiteral("*.corrupt.json")}).isEmpty());
  CorruptStore::setNotifier({});
}

// Two ledgers over one file (the app's, which follows other writers, and the tool's): each change
// starts from the file the other wrote, so no origin is lost, and the app's takes in the other's.
TEST_F(LedgerTest, TwoLedgersChangingInTurnKeepEachOthersOrigins) {
  WorktreeLedger app;
  WorktreeLedger tool;
  app.followOtherWriters();
  QSignalSpy changed(&app, &WorktreeLedger::originsChanged);
  app.record(a1, QStringLiteral("main"), QStringLiteral("one"));
  tool.record(a2, QStringLiteral("main"), QStringLiteral("two"));
  EXPECT_TRUE(testenv::waitUntil([&] { return app.origin(a2).has_value(); })) << "taken in as it lands";
  app.record(b1, QStringLiteral("dev"), QStringLiteral("three"));
  tool.forget(a1);

  const std::optional<QMap<QString, WorktreeOrigin>> stored = WorktreeLedger::decode(testenv::readFile(WorktreeLedger::file()));
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->keys(), QStringList({Paths::canonical(a2), Paths::canonical(b1)}));
  EXPECT_GE(changed.count(), 3);
  app.prune({a2}, {rootA});  // a1 is gone from the file already: nothing else goes
  EXPECT_EQ(WorktreeLedger::decode(testenv::readFile(WorktreeLedger::file()))->size(), 2);
}
